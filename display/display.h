#pragma once

#include <cstdint>

#include "errors/run_time_error.h"

namespace display {

using errors::Where;

// The graphics interface that the viewer draws through. Pixel (0, 0) is the top left, y grows
// downward; a colour or palette index counts by its low 8 bits; levels are 6 bits (0…63).
class Display {
  public:
    virtual ~Display() = default;

    virtual void enterGraphics(const Where& where = Where::current()) = 0;
    virtual void clear(const Where& where = Where::current()) = 0;
    virtual void plot(std::int16_t x, std::int16_t y, std::int16_t colour,
                      const Where& where = Where::current()) = 0;
    virtual void setPaletteEntry(std::int16_t index, std::int16_t red, std::int16_t green,
                                 std::int16_t blue, const Where& where = Where::current()) = 0;
    virtual void leaveGraphics(const Where& where = Where::current()) = 0;
};

}  // namespace display

/*
 * Records the calls made through the display interface, so that a test can compare them with what
 * it expects. Points and palette entries are kept in call order, clears are only counted, and
 * entering or leaving graphics leaves no trace. Values are stored unchecked, so a negative index
 * shows up as it was passed.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "display/display.h"

namespace core::testing {

// A display that only remembers what it was asked to do, for the core's own logic.
class RecordingDisplay : public display::Display {
  public:
    struct PaletteEntry {
        std::int16_t index = 0;
        std::int16_t red = 0;
        std::int16_t green = 0;
        std::int16_t blue = 0;
        friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
    };
    struct Point {
        std::int16_t x = 0;
        std::int16_t y = 0;
        std::int16_t colour = 0;
        friend bool operator==(const Point&, const Point&) = default;
    };

    void enterGraphics(const display::Where& = display::Where::current()) override {}
    // Earlier points are kept, so the list also holds those plotted before a clear.
    void clear(const display::Where& = display::Where::current()) override { ++clears; }
    void plot(std::int16_t x, std::int16_t y, std::int16_t colour,
              const display::Where& = display::Where::current()) override {
        points.push_back({x, y, colour});
    }
    void setPaletteEntry(std::int16_t index, std::int16_t red, std::int16_t green,
                         std::int16_t blue,
                         const display::Where& = display::Where::current()) override {
        entries.push_back({index, red, green, blue});
    }
    void leaveGraphics(const display::Where& = display::Where::current()) override {}

    std::vector<PaletteEntry> entries;
    std::vector<Point> points;
    int clears = 0;
};

}  // namespace core::testing

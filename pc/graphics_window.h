#pragma once

#include <cstdint>

namespace pc {

// The 64 KB window at A0000h-AFFFFh as the bus sees it: a byte read or written at an offset
// into it goes to the display adapter, which decides where in its memory the byte lands.
class GraphicsWindow {
  public:
    virtual std::uint8_t windowRead(std::uint32_t offset) const = 0;
    virtual void windowWrite(std::uint32_t offset, std::uint8_t value) = 0;

  protected:
    ~GraphicsWindow() = default;
};

}  // namespace pc

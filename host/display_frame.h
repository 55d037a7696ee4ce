#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pc/machine.h"
#include "pc/vga/scanout.h"

namespace host {

// Whether a frame's picture changes with the blink phase: the cursor, or blinking characters.
enum class FrameBlink { steady, blinking };

// A pixel as the window's texture takes it: 8-bit red, green, blue in bits 23-0.
constexpr std::uint32_t xrgb(pc::Rgb colour) {
    return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

// One refresh of the emulated display, as the window and the page's canvas show it: the
// scanned-out picture of the current mode, text modes through the 8 × 16 font with the blink
// phase, the 256-colour modes through the DAC. The buffers are kept from one refresh to the
// next. Reads the machine only through its atomic accessors, so it may run beside the program.
class DisplayFrame {
  public:
    void scan(const pc::Machine& machine, pc::BlinkPhase phase);

    // Zero by zero when the display shows a mode that is neither text nor 256 colours.
    int width() const { return geometry_.width; }
    int height() const { return geometry_.height; }
    std::span<const std::uint32_t> pixels() const { return pixels_; }
    FrameBlink blink() const { return blink_; }

  private:
    void scanText(const pc::Machine& machine, pc::BlinkPhase phase);
    void scanGraphics(const pc::Machine& machine);

    pc::ScanoutGeometry geometry_;
    FrameBlink blink_ = FrameBlink::steady;
    std::vector<std::uint8_t> indexes_;
    std::vector<pc::Rgb> picture_;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace host

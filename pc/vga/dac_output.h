#pragma once

#include <array>
#include <cstdint>

#include "pc/vga/vga_dac.h"

namespace pc {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A 6-bit DAC level as an 8-bit one: (level·255 + 31) / 63.
constexpr std::uint8_t level8(std::uint8_t level6) {
    return static_cast<std::uint8_t>((level6 * 255 + 31) / 63);
}
constexpr Rgb toRgb(DacColour colour) {
    return Rgb{level8(colour.red), level8(colour.green), level8(colour.blue)};
}

// The colour that the DAC sends out for a pixel value: the value ANDed with the pixel mask
// (3C6h) picks the entry, whose levels become 8-bit ones. Every picture of the screen takes
// its colours from here, so that a program that masks the pixel values sees it everywhere.
Rgb shownColour(const Dac& dac, std::uint8_t value);

// The colour of every pixel value, with the mask read once: the palette of a whole refresh.
using ShownPalette = std::array<Rgb, Dac::entryCount>;
ShownPalette shownPalette(const Dac& dac);

}  // namespace pc

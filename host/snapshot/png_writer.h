#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/vga/scanout.h"

namespace host {

// An image that could not be encoded; the message says why.
class PngError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Both encoders take width × height pixels, row after row, and refuse any other count.
inline void checkPngSize(int width, int height, std::size_t pixels) {
    if (width <= 0 || height <= 0 ||
        pixels != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw PngError("an image of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels needs as many pixels as that");
    }
}

constexpr std::size_t paletteEntries = 256;
using PngPalette = std::array<pc::Rgb, paletteEntries>;

// An 8-bit indexed PNG: width × height palette indexes, row after row, and 256 palette entries.
std::vector<std::uint8_t> encodeIndexedPng(int width, int height,
                                           std::span<const std::uint8_t> indexes,
                                           const PngPalette& palette);

// An 8-bit RGB PNG: width × height pixels, row after row.
std::vector<std::uint8_t> encodeRgbPng(int width, int height, std::span<const pc::Rgb> pixels);

}  // namespace host

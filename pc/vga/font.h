#pragma once

#include <cstdint>
#include <span>

namespace pc {

// The glyphs of the PC character set, all 256 codes, made at build time from a console font
// that the setup installs: 16 bytes a character for the text modes, 8 bytes a character for
// the graphics modes' character table behind vector 43h. Bit 7 of a byte is the leftmost dot.
std::span<const std::uint8_t> font8x16();
std::span<const std::uint8_t> font8x8();

}  // namespace pc

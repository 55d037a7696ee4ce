#pragma once

#include <cstdint>

#include "pc/linear_address.h"

namespace pc {

// The video BIOS ROM at segment C000h, as our BIOS lays it out: the option ROM signature, the
// static functionality table that int 10h function 1Bh points at, and the character tables.
namespace videoRom {

constexpr std::uint16_t segment = 0xC000;

constexpr std::uint16_t signature = 0x0000;  // bytes 55h AAh, then the size in 512-byte blocks
constexpr std::uint8_t sizeBlocks = 0x40;    // 32 KB
constexpr std::uint16_t functionalityTable = 0x0100;  // 16 bytes: modes, scan lines, functions
constexpr std::uint16_t functionalityTableBytes = 16;
constexpr std::uint16_t font8x16 = 0x1000;          // 256 characters of 16 bytes
constexpr std::uint16_t font8x8 = 0x2000;           // 256 characters of 8 bytes
constexpr std::uint16_t font8x8UpperHalf = 0x2400;  // characters 80h-FFh of the 8 × 8 table

}  // namespace videoRom

// The interrupt vector table at 0000:0000, four bytes a vector: offset, then segment. Two of
// its vectors are not code but pointers to the graphics character tables.
namespace vectorTable {

constexpr std::uint8_t graphicsFontUpperHalf = 0x1F;  // 8 × 8 glyphs of characters 80h-FFh
constexpr std::uint8_t graphicsFont = 0x43;           // 8 × 8 glyphs of all 256 characters

constexpr Linear at(std::uint8_t vector) {
    return Linear{vector} * 4;
}

}  // namespace vectorTable

}  // namespace pc

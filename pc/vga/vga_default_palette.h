#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/vga/vga_dac.h"

namespace pc {

// The DAC contents that the VGA BIOS loads with mode 13h: the sixteen standard colours, a grey
// ramp, nine runs of 24 hues (three intensities at three saturations) and eight blacks.
// 6-bit levels as red, green, blue; four entries a line.
// clang-format off
constexpr std::array<DacColour, 256> vgaDefaultPalette{{
    { 0,  0,  0}, { 0,  0, 42}, { 0, 42,  0}, { 0, 42, 42},  // 00h-03h
    {42,  0,  0}, {42,  0, 42}, {42, 21,  0}, {42, 42, 42},  // 04h-07h
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},  // 08h-0Bh
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},  // 0Ch-0Fh
    { 0,  0,  0}, { 5,  5,  5}, { 8,  8,  8}, {11, 11, 11},  // 10h-13h
    {14, 14, 14}, {17, 17, 17}, {20, 20, 20}, {24, 24, 24},  // 14h-17h
    {28, 28, 28}, {32, 32, 32}, {36, 36, 36}, {40, 40, 40},  // 18h-1Bh
    {45, 45, 45}, {50, 50, 50}, {56, 56, 56}, {63, 63, 63},  // 1Ch-1Fh
    { 0,  0, 63}, {16,  0, 63}, {31,  0, 63}, {47,  0, 63},  // 20h-23h
    {63,  0, 63}, {63,  0, 47}, {63,  0, 31}, {63,  0, 16},  // 24h-27h
    {63,  0,  0}, {63, 16,  0}, {63, 31,  0}, {63, 47,  0},  // 28h-2Bh
    {63, 63,  0}, {47, 63,  0}, {31, 63,  0}, {16, 63,  0},  // 2Ch-2Fh
    { 0, 63,  0}, { 0, 63, 16}, { 0, 63, 31}, { 0, 63, 47},  // 30h-33h
    { 0, 63, 63}, { 0, 47, 63}, { 0, 31, 63}, { 0, 16, 63},  // 34h-37h
    {31, 31, 63}, {39, 31, 63}, {47, 31, 63}, {55, 31, 63},  // 38h-3Bh
    {63, 31, 63}, {63, 31, 55}, {63, 31, 47}, {63, 31, 39},  // 3Ch-3Fh
    {63, 31, 31}, {63, 39, 31}, {63, 47, 31}, {63, 55, 31},  // 40h-43h
    {63, 63, 31}, {55, 63, 31}, {47, 63, 31}, {39, 63, 31},  // 44h-47h
    {31, 63, 31}, {31, 63, 39}, {31, 63, 47}, {31, 63, 55},  // 48h-4Bh
    {31, 63, 63}, {31, 55, 63}, {31, 47, 63}, {31, 39, 63},  // 4Ch-4Fh
    {45, 45, 63}, {49, 45, 63}, {54, 45, 63}, {58, 45, 63},  // 50h-53h
    {63, 45, 63}, {63, 45, 58}, {63, 45, 54}, {63, 45, 49},  // 54h-57h
    {63, 45, 45}, {63, 49, 45}, {63, 54, 45}, {63, 58, 45},  // 58h-5Bh
    {63, 63, 45}, {58, 63, 45}, {54, 63, 45}, {49, 63, 45},  // 5Ch-5Fh
    {45, 63, 45}, {45, 63, 49}, {45, 63, 54}, {45, 63, 58},  // 60h-63h
    {45, 63, 63}, {45, 58, 63}, {45, 54, 63}, {45, 49, 63},  // 64h-67h
    { 0,  0, 28}, { 7,  0, 28}, {14,  0, 28}, {21,  0, 28},  // 68h-6Bh
    {28,  0, 28}, {28,  0, 21}, {28,  0, 14}, {28,  0,  7},  // 6Ch-6Fh
    {28,  0,  0}, {28,  7,  0}, {28, 14,  0}, {28, 21,  0},  // 70h-73h
    {28, 28,  0}, {21, 28,  0}, {14, 28,  0}, { 7, 28,  0},  // 74h-77h
    { 0, 28,  0}, { 0, 28,  7}, { 0, 28, 14}, { 0, 28, 21},  // 78h-7Bh
    { 0, 28, 28}, { 0, 21, 28}, { 0, 14, 28}, { 0,  7, 28},  // 7Ch-7Fh
    {14, 14, 28}, {17, 14, 28}, {21, 14, 28}, {24, 14, 28},  // 80h-83h
    {28, 14, 28}, {28, 14, 24}, {28, 14, 21}, {28, 14, 17},  // 84h-87h
    {28, 14, 14}, {28, 17, 14}, {28, 21, 14}, {28, 24, 14},  // 88h-8Bh
    {28, 28, 14}, {24, 28, 14}, {21, 28, 14}, {17, 28, 14},  // 8Ch-8Fh
    {14, 28, 14}, {14, 28, 17}, {14, 28, 21}, {14, 28, 24},  // 90h-93h
    {14, 28, 28}, {14, 24, 28}, {14, 21, 28}, {14, 17, 28},  // 94h-97h
    {20, 20, 28}, {22, 20, 28}, {24, 20, 28}, {26, 20, 28},  // 98h-9Bh
    {28, 20, 28}, {28, 20, 26}, {28, 20, 24}, {28, 20, 22},  // 9Ch-9Fh
    {28, 20, 20}, {28, 22, 20}, {28, 24, 20}, {28, 26, 20},  // A0h-A3h
    {28, 28, 20}, {26, 28, 20}, {24, 28, 20}, {22, 28, 20},  // A4h-A7h
    {20, 28, 20}, {20, 28, 22}, {20, 28, 24}, {20, 28, 26},  // A8h-ABh
    {20, 28, 28}, {20, 26, 28}, {20, 24, 28}, {20, 22, 28},  // ACh-AFh
    { 0,  0, 16}, { 4,  0, 16}, { 8,  0, 16}, {12,  0, 16},  // B0h-B3h
    {16,  0, 16}, {16,  0, 12}, {16,  0,  8}, {16,  0,  4},  // B4h-B7h
    {16,  0,  0}, {16,  4,  0}, {16,  8,  0}, {16, 12,  0},  // B8h-BBh
    {16, 16,  0}, {12, 16,  0}, { 8, 16,  0}, { 4, 16,  0},  // BCh-BFh
    { 0, 16,  0}, { 0, 16,  4}, { 0, 16,  8}, { 0, 16, 12},  // C0h-C3h
    { 0, 16, 16}, { 0, 12, 16}, { 0,  8, 16}, { 0,  4, 16},  // C4h-C7h
    { 8,  8, 16}, {10,  8, 16}, {12,  8, 16}, {14,  8, 16},  // C8h-CBh
    {16,  8, 16}, {16,  8, 14}, {16,  8, 12}, {16,  8, 10},  // CCh-CFh
    {16,  8,  8}, {16, 10,  8}, {16, 12,  8}, {16, 14,  8},  // D0h-D3h
    {16, 16,  8}, {14, 16,  8}, {12, 16,  8}, {10, 16,  8},  // D4h-D7h
    { 8, 16,  8}, { 8, 16, 10}, { 8, 16, 12}, { 8, 16, 14},  // D8h-DBh
    { 8, 16, 16}, { 8, 14, 16}, { 8, 12, 16}, { 8, 10, 16},  // DCh-DFh
    {11, 11, 16}, {12, 11, 16}, {13, 11, 16}, {15, 11, 16},  // E0h-E3h
    {16, 11, 16}, {16, 11, 15}, {16, 11, 13}, {16, 11, 12},  // E4h-E7h
    {16, 11, 11}, {16, 12, 11}, {16, 13, 11}, {16, 15, 11},  // E8h-EBh
    {16, 16, 11}, {15, 16, 11}, {13, 16, 11}, {12, 16, 11},  // ECh-EFh
    {11, 16, 11}, {11, 16, 12}, {11, 16, 13}, {11, 16, 15},  // F0h-F3h
    {11, 16, 16}, {11, 15, 16}, {11, 13, 16}, {11, 12, 16},  // F4h-F7h
    { 0,  0,  0}, { 0,  0,  0}, { 0,  0,  0}, { 0,  0,  0},  // F8h-FBh
    { 0,  0,  0}, { 0,  0,  0}, { 0,  0,  0}, { 0,  0,  0},  // FCh-FFh
}};
// clang-format on

// The 64 colours of the EGA-compatible text palette: index bits 0-2 are blue, green and red at
// two thirds of full level, bits 3-5 the same at one third, as the attribute palette registers
// of the 16-colour modes address them.
constexpr std::size_t textDacEntries = 64;
constexpr std::uint8_t twoThirdsLevel = 42;
constexpr std::uint8_t oneThirdLevel = 21;

constexpr std::uint8_t textDacLevel(std::size_t index, unsigned primaryBit) {
    return static_cast<std::uint8_t>(((index >> primaryBit) & 1 ? twoThirdsLevel : 0) +
                                     ((index >> (primaryBit + 3)) & 1 ? oneThirdLevel : 0));
}

constexpr std::array<DacColour, textDacEntries> makeTextDac() {
    std::array<DacColour, textDacEntries> dac{};
    for (std::size_t i = 0; i < dac.size(); ++i) {
        dac[i] = DacColour{textDacLevel(i, 2), textDacLevel(i, 1), textDacLevel(i, 0)};
    }
    return dac;
}

constexpr std::array<DacColour, textDacEntries> textDac = makeTextDac();

// The monochrome text palette of mode 07h: the attribute palette registers give 08h for normal
// dots, 10h for dim ones and 18h for bright ones, so bit 3 is two thirds of full white and
// bit 4 one third; the other bits do not show.
constexpr std::array<DacColour, textDacEntries> makeMonochromeDac() {
    std::array<DacColour, textDacEntries> dac{};
    for (std::size_t i = 0; i < dac.size(); ++i) {
        const auto level = static_cast<std::uint8_t>((i & 0x08 ? twoThirdsLevel : 0) +
                                                     (i & 0x10 ? oneThirdLevel : 0));
        dac[i] = DacColour{level, level, level};
    }
    return dac;
}

constexpr std::array<DacColour, textDacEntries> monochromeDac = makeMonochromeDac();

}  // namespace pc

#pragma once

#include <cstdint>

namespace display {

// A colour as the palette-register service takes it: red in bits 0-5, green in bits 8-13,
// blue in bits 16-21 of a 32-bit signed value. All bits set means "leave the register as it is".
constexpr std::int32_t unchangedPaletteValue = -1;

// The product with 65536 is a 32-bit one; the products with 256 and with 1 are 16-bit ones,
// sign-extended; the sum is 32 bits. Nothing checks for overflow, so out-of-range levels wrap
// into the other fields, as they always have.
constexpr std::int32_t packPaletteLevels(std::int16_t red, std::int16_t green, std::int16_t blue) {
    const auto blueTerm = static_cast<std::uint32_t>(std::int32_t{blue} * 65536);
    const auto greenTerm = static_cast<std::uint32_t>(
        std::int32_t{static_cast<std::int16_t>(static_cast<std::uint16_t>(green) << 8)});
    const auto redTerm = static_cast<std::uint32_t>(std::int32_t{red});
    return static_cast<std::int32_t>(blueTerm + greenTerm + redTerm);
}

// Whether only the three 6-bit fields hold bits: the high word tested against FFC0h, the low
// word against C0C0h.
constexpr bool fitsPaletteFields(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return ((bits >> 16) & 0xFFC0) == 0 && (bits & 0xC0C0) == 0;
}

constexpr std::uint8_t packedRed(std::int32_t value) {
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0x3F);
}
constexpr std::uint8_t packedGreen(std::int32_t value) {
    return static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) >> 8) & 0x3F);
}
constexpr std::uint8_t packedBlue(std::int32_t value) {
    return static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) >> 16) & 0x3F);
}

}  // namespace display

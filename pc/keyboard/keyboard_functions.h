#pragma once

#include <cstdint>

// The keyboard BIOS's functions (int 16h) by their number in AH: the 84-key set and the
// enhanced keyboard's.
namespace pc::keyboardFunctions {

inline constexpr std::uint8_t takeKey = 0x00;
inline constexpr std::uint8_t peekKey = 0x01;
inline constexpr std::uint8_t shiftFlags = 0x02;
inline constexpr std::uint8_t takeEnhancedKey = 0x10;
inline constexpr std::uint8_t peekEnhancedKey = 0x11;
inline constexpr std::uint8_t enhancedShiftFlags = 0x12;

}  // namespace pc::keyboardFunctions

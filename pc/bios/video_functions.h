#pragma once

#include <cstdint>

// The video BIOS's functions (int 10h) by their number in AH, and the palette's (AH 10h) by
// theirs in AL: the BIOS dispatches on them and programs call them by these names.
namespace pc::videoFunctions {

inline constexpr std::uint8_t setMode = 0x00;
inline constexpr std::uint8_t setCursorShape = 0x01;
inline constexpr std::uint8_t setCursorPosition = 0x02;
inline constexpr std::uint8_t readCursor = 0x03;
inline constexpr std::uint8_t selectPage = 0x05;
inline constexpr std::uint8_t scrollUp = 0x06;
inline constexpr std::uint8_t scrollDown = 0x07;
inline constexpr std::uint8_t readCharacter = 0x08;
inline constexpr std::uint8_t writeCharactersAndAttribute = 0x09;
inline constexpr std::uint8_t writeCharacters = 0x0A;
inline constexpr std::uint8_t teletype = 0x0E;
inline constexpr std::uint8_t readMode = 0x0F;
inline constexpr std::uint8_t palette = 0x10;
inline constexpr std::uint8_t font = 0x11;
inline constexpr std::uint8_t alternateSelect = 0x12;
inline constexpr std::uint8_t displayCombination = 0x1A;
inline constexpr std::uint8_t functionalityState = 0x1B;

}  // namespace pc::videoFunctions

namespace pc::paletteFunctions {

inline constexpr std::uint8_t setPaletteRegister = 0x00;
inline constexpr std::uint8_t setBorder = 0x01;
inline constexpr std::uint8_t setAllPaletteRegisters = 0x02;
inline constexpr std::uint8_t toggleBlinking = 0x03;
inline constexpr std::uint8_t readPaletteRegister = 0x07;
inline constexpr std::uint8_t readBorder = 0x08;
inline constexpr std::uint8_t readAllPaletteRegisters = 0x09;
inline constexpr std::uint8_t setDacRegister = 0x10;
inline constexpr std::uint8_t setDacBlock = 0x12;
inline constexpr std::uint8_t readDacRegister = 0x15;
inline constexpr std::uint8_t readDacBlock = 0x17;

}  // namespace pc::paletteFunctions

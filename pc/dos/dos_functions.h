#pragma once

#include <cstdint>

#include "pc/dos/dos_file_calls.h"

// DOS's functions (int 21h) by their number in AH, besides the file functions of
// dos_file_calls.h.
namespace pc::dosFunctions {

inline constexpr std::uint8_t terminate = 0x00;
inline constexpr std::uint8_t readWithEcho = 0x01;
inline constexpr std::uint8_t directConsole = 0x06;
inline constexpr std::uint8_t readWithoutEcho = 0x07;
inline constexpr std::uint8_t readCheckingBreak = 0x08;
inline constexpr std::uint8_t readLine = 0x0A;
inline constexpr std::uint8_t inputStatus = 0x0B;
inline constexpr std::uint8_t flushThenInput = 0x0C;
inline constexpr std::uint8_t diskReset = 0x0D;
inline constexpr std::uint8_t getDate = 0x2A;
inline constexpr std::uint8_t getTime = 0x2C;
inline constexpr std::uint8_t version = 0x30;
inline constexpr std::uint8_t breakChecking = 0x33;
inline constexpr std::uint8_t deviceControl = 0x44;
inline constexpr std::uint8_t exitWithCode = 0x4C;
inline constexpr std::uint8_t extendedError = 0x59;
inline constexpr std::uint8_t programSegmentPrefix = 0x62;

// Function 33h's, by their number in AL.
inline constexpr std::uint8_t getBreakChecking = 0x00;
inline constexpr std::uint8_t setBreakChecking = 0x01;
inline constexpr std::uint8_t getBootDrive = 0x05;
inline constexpr std::uint8_t getTrueVersion = 0x06;

// Function 44h's: the device information, by its number in AL.
inline constexpr std::uint8_t deviceInformation = 0x00;

}  // namespace pc::dosFunctions

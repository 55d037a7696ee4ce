#pragma once

#include <cstdint>

// The PC's interrupt vectors that the machine and its programs use, by what they are for.
namespace pc::vectors {

inline constexpr std::uint8_t divideError = 0x00;
inline constexpr std::uint8_t overflow = 0x04;
// IRQ 0, the timer's tick, and IRQ 1, the keyboard's.
inline constexpr std::uint8_t timerTick = 0x08;
inline constexpr std::uint8_t keyboardHardware = 0x09;
// The BIOS: video services, keyboard services, time of day.
inline constexpr std::uint8_t video = 0x10;
inline constexpr std::uint8_t keyboard = 0x16;
inline constexpr std::uint8_t timeOfDay = 0x1A;
// Called by the BIOS: Ctrl-Break, and the user's timer tick.
inline constexpr std::uint8_t ctrlBreak = 0x1B;
inline constexpr std::uint8_t userTimerTick = 0x1C;
// DOS: its services, and the critical-error handler it calls.
inline constexpr std::uint8_t dos = 0x21;
inline constexpr std::uint8_t criticalError = 0x24;

}  // namespace pc::vectors

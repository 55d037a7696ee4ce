#pragma once

#include <cstdint>

#include "pc/dos/dos.h"

namespace display {

// The display's buffers in the program's own data memory, where the video BIOS reads and
// writes them through ES:DI and ES:DX.
namespace scratch {

constexpr std::uint16_t segment = pc::dataSegment;
constexpr std::uint16_t stateBuffer = 0x2000;  // 64 bytes: int 10h 1Bh functionality and state
constexpr std::uint16_t stateBufferBytes = 64;
constexpr std::uint16_t paletteTable = 0x2100;  // 768 bytes: red, green, blue for int 10h 1012h
constexpr std::uint16_t paletteTableBytes = 768;

}  // namespace scratch

}  // namespace display

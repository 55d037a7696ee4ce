#pragma once

#include <cstdint>

#include "pc/dos/dos_file_calls.h"

// The console's own buffers in the program's memory, where DOS and the video BIOS read and
// write them through DS:DX and ES:DX: the 64 KB after the services' data segment.
namespace console::buffers {

constexpr std::uint16_t segment = pc::dataSegment + 0x1000;
constexpr std::uint16_t inputByte = 0x0000;     // 1 byte: a DOS read of the standard input
constexpr std::uint16_t paletteTable = 0x0010;  // 17 bytes: int 10h 1002h
constexpr std::uint16_t outputLine = 0x0100;    // a DOS write to the standard error
constexpr std::uint16_t outputLineBytes = 0xFF00;

}  // namespace console::buffers

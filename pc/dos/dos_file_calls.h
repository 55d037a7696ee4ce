#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/dos/dos_errors.h"
#include "pc/registers.h"

namespace pc {

// The program's memory as DOS leaves it when it starts the program:
// - pspSegment:0000h, 256 bytes: the program segment prefix. INT 20h at 0000h, the segment
//   past the program's memory at 0002h, INT 21h and RETF at 0050h, two empty FCBs at 005Ch
//   and 006Ch, and at 0080h the command tail: its length, at most 126 characters, then CR.
// - dataSegment:0000h, 64 KB: free memory of the program's own, where its services keep
//   their buffers (file names, read buffers) in emulated memory for DOS to use.
constexpr std::uint16_t pspSegment = 0x1000;
constexpr std::uint16_t dataSegment = pspSegment + 0x10;

// DOS's file functions (int 21h) by their number in AH.
namespace dosFunctions {
inline constexpr std::uint8_t createFile = 0x3C;
inline constexpr std::uint8_t openFile = 0x3D;
inline constexpr std::uint8_t closeFile = 0x3E;
inline constexpr std::uint8_t readFile = 0x3F;
inline constexpr std::uint8_t writeFile = 0x40;
inline constexpr std::uint8_t movePointer = 0x42;
}  // namespace dosFunctions

// All that a program keeping its files through DOS sees of the machine: the int 21h call, and
// its own data segment, where DOS takes the names and buffers that it is given. The registers
// and DOS's error codes are plain values.
class DosFileCalls {
  public:
    virtual void call(Registers& registers) = 0;
    // COUNT bytes of the data segment from OFFSET, as the program sees its own memory.
    virtual std::span<std::uint8_t> dataBytes(std::uint16_t offset, std::size_t count) = 0;

  protected:
    ~DosFileCalls() = default;
};

}  // namespace pc

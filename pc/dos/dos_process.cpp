// DOS's view of the running program: its segment prefix, the version, Ctrl-Break checking,
// the extended error and the end.

#include <algorithm>

#include "pc/dos/dos.h"
#include "pc/dos/dos_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace pc {

namespace {

constexpr std::uint16_t memoryTopSegment = 0xA000;
constexpr std::uint16_t fcbOffsets[] = {0x5C, 0x6C};
constexpr std::size_t fcbNameBytes = 11;
constexpr std::uint16_t commandTailOffset = 0x80;
constexpr std::size_t commandTailLimit = 126;
constexpr std::uint8_t carriageReturn = '\r';

constexpr std::uint8_t dosMajorVersion = 5;
constexpr std::uint8_t dosMinorVersion = 0;
constexpr std::uint8_t microsoftOem = 0xFF;
constexpr std::uint8_t bootDriveC = 3;  // counted from A: = 1
constexpr std::uint8_t invalidSubfunction = 0xFF;

}  // namespace

void Dos::writeProgramSegmentPrefix() {
    MemoryBus& memory = machine_.memory();
    const auto at = [](std::uint16_t offset) { return linear(pspSegment, offset); };
    for (std::uint16_t offset = 0; offset < 0x100; ++offset) memory.write8(at(offset), 0);
    memory.copyIn(at(0x00), std::to_array<std::uint8_t>({0xCD, 0x20}));  // INT 20h
    memory.write16(at(0x02), memoryTopSegment);
    memory.write16(at(0x16), pspSegment);                                      // parent
    memory.copyIn(at(0x50), std::to_array<std::uint8_t>({0xCD, 0x21, 0xCB}));  // INT 21h; RETF
    for (const std::uint16_t fcb : fcbOffsets) {
        for (std::size_t i = 0; i < fcbNameBytes; ++i) {
            memory.write8(at(static_cast<std::uint16_t>(fcb + 1 + i)), ' ');
        }
    }
    const std::size_t length = std::min(options_.commandTail.size(), commandTailLimit);
    memory.write8(at(commandTailOffset), static_cast<std::uint8_t>(length));
    for (std::size_t i = 0; i < length; ++i) {
        memory.write8(at(static_cast<std::uint16_t>(commandTailOffset + 1 + i)),
                      static_cast<std::uint8_t>(options_.commandTail[i]));
    }
    memory.write8(at(static_cast<std::uint16_t>(commandTailOffset + 1 + length)), carriageReturn);
}

// 30h: AL major, AH minor version, BH the OEM, BL:CX the user serial number.
void Dos::version(Registers& registers) const {
    registers.setAl(dosMajorVersion);
    registers.setAh(dosMinorVersion);
    registers.bx = static_cast<std::uint16_t>(microsoftOem << 8);
    registers.cx = 0;
}

// 33h: AL 00h get (DL), 01h set from DL, 05h the boot drive, 06h the true version.
void Dos::breakChecking(Registers& registers) {
    switch (registers.al()) {
        case dosFunctions::getBreakChecking:
            registers.setDl(breakChecking_ ? 1 : 0);
            break;
        case dosFunctions::setBreakChecking:
            breakChecking_ = (registers.dl() & 1) != 0;
            break;
        case dosFunctions::getBootDrive:
            registers.setDl(bootDriveC);
            break;
        case dosFunctions::getTrueVersion:
            registers.bx = static_cast<std::uint16_t>((dosMinorVersion << 8) | dosMajorVersion);
            registers.dx = 0;
            break;
        default:
            registers.setAl(invalidSubfunction);
            break;
    }
}

// 59h: AX the code, BH the class, BL the action, CH the locus of the last error.
void Dos::extendedError(Registers& registers) const {
    registers.ax = static_cast<std::uint16_t>(lastError_.code);
    registers.setBh(static_cast<std::uint8_t>(lastError_.errorClass));
    registers.setBl(static_cast<std::uint8_t>(lastError_.action));
    registers.setCh(static_cast<std::uint8_t>(lastError_.locus));
}

void Dos::exitProgram(std::uint8_t status) {
    files_.closeProgramFiles();
    throw ProgramExit{status};
}

}  // namespace pc

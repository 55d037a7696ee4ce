#include "pc/dos/dos.h"

#include "pc/dos/dos_names.h"
#include "pc/dos/dos_time.h"
#include "pc/machine.h"

namespace pc {

Dos::Dos(Machine& machine, DosOptions options)
    : machine_(machine),
      options_(std::move(options)),
      console_(machine, options_),
      criticalErrors_(machine, lastError_),
      files_(machine, options_, console_, criticalErrors_) {}

void Dos::powerOn() {
    files_.powerOn();
    writeProgramSegmentPrefix();
}

std::span<std::uint8_t> Dos::dataBytes(std::uint16_t offset, std::size_t count) {
    return machine_.memory().conventional(linear(dataSegment, offset), count);
}

void Dos::call(Registers& registers) {
    try {
        registers.carry = false;
        dispatch(registers);
    } catch (const DosFailure& failure) {
        lastError_ = failure.error;
        registers.carry = true;
        registers.ax = static_cast<std::uint16_t>(failure.error.code);
    }
}

// One line a function, by its number in AH.
void Dos::dispatch(Registers& registers) {
    Registers& r = registers;
    // clang-format off
    switch (r.ah()) {
        case 0x00: exitProgram(0);
        case 0x01: console_.readWithEcho(r); break;
        case 0x06: console_.directConsole(r); break;
        case 0x07:
        case 0x08: r.setAl(console_.readCharacter()); break;
        case 0x0A: console_.readLine(r); break;
        case 0x0B: r.setAl(console_.inputStatus()); break;
        case 0x0C: console_.flushThenInput(r); break;
        case 0x0D: break;  // disk reset: the host writes through, nothing is held back
        case 0x2A: dosDate(r); break;
        case 0x2C: dosTime(r); break;
        case 0x30: version(r); break;
        case 0x33: breakChecking(r); break;
        case 0x3C: r.ax = files_.create(fileName(r), r.cx); break;
        case 0x3D: r.ax = files_.open(fileName(r), r.al()); break;
        case 0x3E: files_.close(r.bx); break;
        case 0x3F: r.ax = files_.read(r.bx, linear(r.ds, r.dx), r.cx); break;
        case 0x40: r.ax = files_.write(r.bx, linear(r.ds, r.dx), r.cx); break;
        case 0x42: seek(r); break;
        case 0x44: deviceControl(r); break;
        case 0x4C: exitProgram(r.al());
        case 0x59: extendedError(r); break;
        case 0x62: r.bx = pspSegment; break;
        default: r.setAl(0); break;  // what DOS answers for a function it has not
    }
    // clang-format on
}

std::string Dos::fileName(const Registers& registers) const {
    return readAsciiz(machine_.memory(), linear(registers.ds, registers.dx));
}

// 42h: CX:DX the offset, DX:AX the new position.
void Dos::seek(Registers& registers) {
    const std::uint32_t offset = (std::uint32_t{registers.cx} << 16) | registers.dx;
    const std::uint32_t position = files_.seek(registers.bx, registers.al(), offset);
    registers.dx = static_cast<std::uint16_t>(position >> 16);
    registers.ax = static_cast<std::uint16_t>(position);
}

// 44h: only the device information (00h).
void Dos::deviceControl(Registers& registers) {
    if (registers.al() != 0x00) fail(DosError::invalidFunction);
    registers.dx = files_.deviceInformation(registers.bx);
}

}  // namespace pc

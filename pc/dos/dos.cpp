/*
 * Receives each int 21h call, picks the function from AH and passes it to the console, the file
 * functions or a small helper that unpacks the registers. Results go back into the same Registers
 * object. A function that fails throws DosFailure from however deep it is, and call() alone turns
 * that into the carry flag, AX and the remembered error, so the helpers need no error paths of
 * their own.
 */
#include "pc/dos/dos.h"

#include "pc/dos/dos_functions.h"
#include "pc/dos/dos_names.h"
#include "pc/dos/dos_time.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace pc {

// Members are built in the header's order. The console keeps a reference to its options, so it
// must get options_, which is built earlier, and not the parameter, which has been moved from and
// ends with the constructor.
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
        // Cleared before the dispatch, so that a function which simply returns reports success.
        registers.carry = false;
        dispatch(registers);
    } catch (const DosFailure& failure) {
        // A later success does not reset this, so the last failure stays on record.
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
        // exitProgram never returns, so this case needs no break and cannot fall through.
        case dosFunctions::terminate: exitProgram(0);
        case dosFunctions::readWithEcho: console_.readWithEcho(r); break;
        case dosFunctions::directConsole: console_.directConsole(r); break;
        case dosFunctions::readWithoutEcho:
        case dosFunctions::readCheckingBreak: r.setAl(console_.readCharacter()); break;
        case dosFunctions::readLine: console_.readLine(r); break;
        case dosFunctions::inputStatus: r.setAl(console_.inputStatus()); break;
        case dosFunctions::flushThenInput: console_.flushThenInput(r); break;
        case dosFunctions::diskReset: files_.dropReadBuffers(); break;  // writes go through
        case dosFunctions::getDate: dosDate(r); break;
        case dosFunctions::getTime: dosTime(r); break;
        case dosFunctions::version: version(r); break;
        case dosFunctions::breakChecking: breakChecking(r); break;
        case dosFunctions::createFile: r.ax = files_.create(fileName(r), r.cx); break;
        case dosFunctions::openFile: r.ax = files_.open(fileName(r), r.al()); break;
        case dosFunctions::closeFile: files_.close(r.bx); break;
        case dosFunctions::readFile: r.ax = files_.read(r.bx, linear(r.ds, r.dx), r.cx); break;
        case dosFunctions::writeFile: r.ax = files_.write(r.bx, linear(r.ds, r.dx), r.cx); break;
        case dosFunctions::movePointer: seek(r); break;
        case dosFunctions::deviceControl: deviceControl(r); break;
        case dosFunctions::exitWithCode: exitProgram(r.al());
        case dosFunctions::extendedError: extendedError(r); break;
        case dosFunctions::programSegmentPrefix: r.bx = pspSegment; break;
        // Carry stays clear and AH keeps its value, so an unknown function is not reported as an
        // error.
        default: r.setAl(0); break;  // what DOS answers for a function it has not
    }
    // clang-format on
}

std::string Dos::fileName(const Registers& registers) const {
    return readAsciiz(machine_.memory(), linear(registers.ds, registers.dx));
}

// 42h: CX:DX the offset, DX:AX the new position.
void Dos::seek(Registers& registers) {
    // CX = 0001h and DX = 0200h give 00010200h.
    const std::uint32_t offset = (std::uint32_t{registers.cx} << 16) | registers.dx;
    const std::uint32_t position = files_.seek(registers.bx, registers.al(), offset);
    // DX and AX are written only after the seek has succeeded; position 00012345h returns DX =
    // 0001h, AX = 2345h.
    registers.dx = static_cast<std::uint16_t>(position >> 16);
    registers.ax = static_cast<std::uint16_t>(position);
}

// 44h: only the device information (00h).
void Dos::deviceControl(Registers& registers) {
    // The throw leaves DX alone; the caller sees carry set and AX = 1.
    if (registers.al() != dosFunctions::deviceInformation) fail(DosError::invalidFunction);
    registers.dx = files_.deviceInformation(registers.bx);
}

}  // namespace pc

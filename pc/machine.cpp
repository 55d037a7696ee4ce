#include "pc/machine.h"

#include <utility>

#include "pc/dos/dos_file_calls.h"
#include "pc/interrupt_vectors.h"

namespace pc {

namespace {

constexpr std::uint16_t keyboardDataPort = 0x60;
constexpr std::uint16_t keyboardStatusPort = 0x64;

// What the program's INT costs, by the service it calls.
Cost callCost(std::uint8_t number) {
    switch (number) {
        case vectors::dos:
            return Cost::dosCall;
        case vectors::video:
            return Cost::videoBiosCall;
        case vectors::keyboard:
            return Cost::keyboardCall;
        default:
            return Cost::otherCall;
    }
}

}  // namespace

Machine::Machine(MachineOptions options)
    : adapter_(*options.adapter),
      pace_(*options.clock, std::move(options.sleep)),
      vga_(adapter_.statusBit7, *options.clock),
      memory_(vga_, pace_),
      video_(*this),
      keyboard_(*this),
      timer_(*this),
      dos_(*this, options.dos) {
    video_.powerOn();
    keyboard_.powerOn();
    timer_.powerOn();
    dos_.powerOn();
}

std::uint8_t Machine::inb(std::uint16_t port) {
    pace_.charge(Cost::portAccess);
    if (port >= vgaFirstPort && port <= vgaLastPort) return vga_.portRead(port);
    if (port == keyboardDataPort || port == keyboardStatusPort) {
        return keyboard_.readPort(port);
    }
    return 0xFF;
}

void Machine::interrupt(std::uint8_t number, Registers& registers) {
    const bool moves = number == vectors::dos && (registers.ah() == dosFunctions::readFile ||
                                                  registers.ah() == dosFunctions::writeFile);
    pace_.charge(callCost(number));
    dispatch(number, registers);
    // The bytes that a read or a write moved, as it reports them.
    if (moves && !registers.carry) pace_.charge(Cost::dosByte, registers.ax);
}

void Machine::service(std::uint8_t number, Registers& registers) {
    switch (number) {
        case vectors::timerTick:
            timer_.interrupt(registers);
            break;
        case vectors::keyboardHardware:
            keyboard_.interrupt(registers);
            break;
        case vectors::video:
            video_.call(registers);
            break;
        case vectors::keyboard:
            keyboard_.call(registers);
            break;
        case vectors::timeOfDay:
            timer_.call(registers);
            break;
        case vectors::dos:
            dos_.call(registers);
            break;
        case vectors::criticalError:
            // The command interpreter's critical-error handler would ask the user; without one
            // the answer is Fail.
            registers.setAl(3);
            break;
        default:
            break;  // IRET: the user timer tick 1Ch, Ctrl-Break 1Bh and 23h, and the rest.
    }
}

void Machine::hardwareInterrupt(std::uint8_t number) {
    {
        auto interruptsOff = interrupts_.disable();
        Registers registers;
        dispatch(number, registers);
    }
    interrupts_.delivered();
}

void Machine::DosThroughInterrupt::call(Registers& registers) {
    machine_.interrupt(vectors::dos, registers);
}

std::span<std::uint8_t> Machine::DosThroughInterrupt::dataBytes(std::uint16_t offset,
                                                                std::size_t count) {
    return machine_.dos_.dataBytes(offset, count);
}

}  // namespace pc

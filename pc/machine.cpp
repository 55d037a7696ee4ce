#include "pc/machine.h"

#include <utility>

#include "pc/interrupt_vectors.h"

namespace pc {

namespace {

constexpr std::uint16_t keyboardDataPort = 0x60;
constexpr std::uint16_t keyboardStatusPort = 0x64;

}  // namespace

Machine::Machine(MachineOptions options)
    : adapter_(*options.adapter),
      vga_(adapter_.statusBit7, *options.clock),
      memory_(vga_),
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
    if (port >= vgaFirstPort && port <= vgaLastPort) return vga_.portRead(port);
    if (port == keyboardDataPort || port == keyboardStatusPort) {
        return keyboard_.readPort(port);
    }
    return 0xFF;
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
        interrupt(number, registers);
    }
    interrupts_.delivered();
}

void Machine::markEndSequence() {
    std::function<void()> listener;
    {
        std::lock_guard lock(listenerLock_);
        listener = endSequenceListener_;
    }
    if (listener) listener();
}

void Machine::setEndSequenceListener(std::function<void()> listener) {
    std::lock_guard lock(listenerLock_);
    endSequenceListener_ = std::move(listener);
}

}  // namespace pc

#include "pc/machine.h"

#include <utility>

#include "pc/bios/video_bios.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_file_calls.h"
#include "pc/interrupt_vectors.h"
#include "pc/keyboard/keyboard.h"
#include "pc/memory.h"
#include "pc/timer/timer.h"
#include "pc/vga/vga.h"

namespace pc {

namespace {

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

class Machine::DosThroughInterrupt final : public DosFileCalls {
  public:
    explicit DosThroughInterrupt(Machine& machine) : machine_(machine) {}
    void call(Registers& registers) override { machine_.interrupt(vectors::dos, registers); }
    std::span<std::uint8_t> dataBytes(std::uint16_t offset, std::size_t count) override {
        return machine_.dos().dataBytes(offset, count);
    }

  private:
    Machine& machine_;
};

Machine::Machine(MachineOptions options)
    : adapter_(*options.adapter),
      pace_(*options.clock, std::move(options.sleep)),
      vga_(std::make_unique<Vga>(adapter_.statusBit7, *options.clock)),
      memory_(std::make_unique<Memory>(*vga_, vga_->textMemoryStores(), pace_)),
      video_(std::make_unique<VideoBios>(*this)),
      keyboard_(std::make_unique<Keyboard>(*this)),
      timer_(std::make_unique<Timer>(*this)),
      dos_(std::make_unique<Dos>(*this, options.dos)),
      dosThroughInterrupt_(std::make_unique<DosThroughInterrupt>(*this)) {
    // The other ports of the system board, the interrupt controller's end-of-interrupt among
    // them, need no answer.
    vga_->connectPorts(ports_);
    keyboard_->connectPorts(ports_);
    video_->powerOn();
    keyboard_->powerOn();
    timer_->powerOn();
    dos_->powerOn();
}

Machine::~Machine() = default;

DosFileCalls& Machine::dosFileCalls() {
    return *dosThroughInterrupt_;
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
            timer_->interrupt(registers);
            break;
        case vectors::keyboardHardware:
            keyboard_->interrupt(registers);
            break;
        case vectors::video:
            video_->call(registers);
            break;
        case vectors::keyboard:
            keyboard_->call(registers);
            break;
        case vectors::timeOfDay:
            timer_->call(registers);
            break;
        case vectors::dos:
            dos_->call(registers);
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

}  // namespace pc

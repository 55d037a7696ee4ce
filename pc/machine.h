#pragma once

#include <cstdint>
#include <memory>

#include "pc/adapter_model.h"
#include "pc/clock.h"
#include "pc/dos/dos_options.h"
#include "pc/interrupts.h"
#include "pc/io_ports.h"
#include "pc/pace/pace.h"
#include "pc/registers.h"

namespace pc {

class Dos;
class DosFileCalls;
class Keyboard;
class MemoryBus;
class Timer;
class Vga;
class VideoBios;

// Thrown by DOS function 4Ch: the program has returned to the system with this exit code.
struct ProgramExit {
    int status = 0;
};

// Thrown out of a wait (for a key, a tick, input) when the front end switches the machine off.
struct PoweredOff {};

// Thrown out of console output when standard output is a pipe whose reader has gone: nothing
// the program writes can arrive any more, so it ends there.
struct OutputClosed {};

struct MachineOptions {
    const AdapterModel* adapter = &defaultAdapterModel();
    DosOptions dos;
    // The time that the display's beam keeps.
    const Clock* clock = &hostClock();
    // How the program's thread waits when the pace runs ahead of the clock.
    Pace::Sleeper sleep = Pace::hostSleep();
};

// The emulated PC: memory, ports, interrupt vectors, and the BIOS and DOS services behind them.
// It starts as the command prompt leaves it after CLS.
//
// The devices are held apart from this header, so that a change to one rebuilds only what uses
// it: whoever calls an accessor below includes that device's header, and for the memory the
// interface that it answers to, pc/memory_bus.h.
class Machine {
  public:
    explicit Machine(MachineOptions options = {});
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    ~Machine();

    const AdapterModel& adapter() const { return adapter_; }
    Vga& vga() { return *vga_; }
    const Vga& vga() const { return *vga_; }
    MemoryBus& memory() { return *memory_; }
    const MemoryBus& memory() const { return *memory_; }
    Interrupts& interrupts() { return interrupts_; }
    VideoBios& video() { return *video_; }
    const VideoBios& video() const { return *video_; }
    Keyboard& keyboard() { return *keyboard_; }
    Timer& timer() { return *timer_; }
    Dos& dos() { return *dos_; }
    // DOS's file functions as the program calls them: through INT 21h, so that each call and
    // the bytes it moves are charged to the pace, and whatever hooks the vector sees them.
    DosFileCalls& dosFileCalls();
    // The speed of the emulated processor: as fast as the host allows until it is set.
    Pace& pace() { return pace_; }

    // IN and OUT, answered by the device that connected the port. A word output writes the low
    // byte at the port and the high byte at the next one, which is how the index/data register
    // pairs take an index and a value together.
    void outb(std::uint16_t port, std::uint8_t value) {
        pace_.charge(Cost::portAccess);
        ports_.write(port, value);
    }
    void outw(std::uint16_t port, std::uint16_t value) {
        outb(port, static_cast<std::uint8_t>(value));
        outb(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
    }
    std::uint8_t inb(std::uint16_t port) {
        pace_.charge(Cost::portAccess);
        return ports_.read(port);
    }

    // INT n from the program: the routine that the vector holds, a program's own or the
    // machine's service, charged to the pace.
    void interrupt(std::uint8_t number, Registers& registers);
    // The same without a charge: what the hardware raises, or a service calls on its way.
    void dispatch(std::uint8_t number, Registers& registers) {
        if (interrupts_.hooked(number)) {
            if (const InterruptHandler handler = interrupts_.vector(number)) {
                handler(registers);
                return;
            }
        }
        service(number, registers);
    }
    // The machine's own routine for a vector, which a hook chains to.
    void service(std::uint8_t number, Registers& registers);

    // A hardware interrupt from a device: the timer (8) or the keyboard (9).
    void hardwareInterrupt(std::uint8_t number);

  private:
    class DosThroughInterrupt;

    const AdapterModel& adapter_;
    Pace pace_;
    IoPorts ports_;
    std::unique_ptr<Vga> vga_;
    std::unique_ptr<MemoryBus> memory_;
    Interrupts interrupts_;
    std::unique_ptr<VideoBios> video_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<Timer> timer_;
    std::unique_ptr<Dos> dos_;
    std::unique_ptr<DosThroughInterrupt> dosThroughInterrupt_;
};

}  // namespace pc

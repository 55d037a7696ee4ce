#pragma once

#include <cstdint>

#include "pc/registers.h"

namespace pc {

class Machine;

// Channel 0 of the 8253 counts the 1193182 Hz clock down from 65536: the tick rate of vector 8.
constexpr double tickHz = 1193182.0 / 65536.0;
// The BIOS counts 1800B0h ticks a day and starts again at midnight.
constexpr std::uint32_t ticksPerDay = 0x1800B0;

// The system timer: channel 0 of the 8253 raises vector 8, whose BIOS routine counts the tick
// in the BIOS data area and calls vector 1Ch. The host's timer thread raises the interrupt.
class Timer {
  public:
    explicit Timer(Machine& machine) : machine_(machine) {}
    // The count starts from the local wall clock's time of day, as the BIOS takes it from the
    // real-time clock.
    void powerOn();
    // The BIOS timer interrupt routine, vector 8.
    void interrupt(Registers& registers);
    // Interrupt 1Ah: the tick count.
    void call(Registers& registers);

  private:
    Machine& machine_;
};

}  // namespace pc

#pragma once

#include "pc/registers.h"

namespace pc {

class Machine;

// The system timer: channel 0 of the 8253 at 1193182 / 65536 Hz raises vector 8, whose BIOS
// routine counts the tick in the BIOS data area and calls vector 1Ch.
class Timer {
public:
    explicit Timer(Machine& machine) : machine_(machine) {}
    void powerOn();
    // The BIOS timer interrupt routine, vector 8.
    void interrupt(Registers& registers);
    // Interrupt 1Ah: the tick count.
    void call(Registers& registers);

private:
    Machine& machine_;
};

}  // namespace pc

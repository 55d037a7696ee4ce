#pragma once

#include "pc/registers.h"

namespace pc {

class Machine;

// The video BIOS, interrupt 10h. It reaches the VGA only through the machine's ports and
// memory, and keeps its state in the BIOS data area, as a real BIOS does.
class VideoBios {
public:
    explicit VideoBios(Machine& machine) : machine_(machine) {}
    // The power-on state: the BIOS data area's video fields and the start mode set.
    void powerOn();
    void call(Registers& registers);

private:
    Machine& machine_;
};

}  // namespace pc

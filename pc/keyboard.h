#pragma once

#include <cstdint>

#include "pc/registers.h"

namespace pc {

class Machine;

// The keyboard: the controller's data port 60h, the BIOS keyboard interrupt (vector 9) that
// turns make codes into entries of the type-ahead buffer in the BIOS data area, and the BIOS
// keyboard services, interrupt 16h.
class Keyboard {
public:
    explicit Keyboard(Machine& machine) : machine_(machine) {}
    void powerOn();
    // The BIOS keyboard interrupt routine, vector 9.
    void interrupt(Registers& registers);
    // Interrupt 16h.
    void call(Registers& registers);
    // The controller's data port 60h (the last scan code) and status port 64h.
    std::uint8_t readPort(std::uint16_t port) const;

private:
    Machine& machine_;
};

}  // namespace pc

/*
 * Leaves registers and machine untouched: the calls do nothing, every port reads 0.
 */
#include "pc/keyboard.h"

#include "pc/machine.h"

namespace pc {

void Keyboard::powerOn() {}
void Keyboard::interrupt(Registers&) {}
void Keyboard::call(Registers&) {}
std::uint8_t Keyboard::readPort(std::uint16_t) const { return 0; }

}  // namespace pc

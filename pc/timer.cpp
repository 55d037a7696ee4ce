/*
 * The three Timer methods have empty bodies and leave registers unchanged.
 */
#include "pc/timer.h"

#include "pc/machine.h"

namespace pc {

void Timer::powerOn() {}
void Timer::interrupt(Registers&) {}
void Timer::call(Registers&) {}

}  // namespace pc

/*
 * Gives Dos empty bodies, so a call leaves the registers unchanged.
 */
#include "pc/dos.h"

#include "pc/machine.h"

namespace pc {

void Dos::powerOn() {}
void Dos::call(Registers&) {}

}  // namespace pc

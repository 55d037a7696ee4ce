/*
 * Defines power-on and interrupt entry points that change neither registers nor machine.
 */
#include "pc/video_bios.h"

#include "pc/machine.h"

namespace pc {

void VideoBios::powerOn() {}
void VideoBios::call(Registers&) {}

}  // namespace pc

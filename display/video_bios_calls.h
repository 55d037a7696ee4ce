#pragma once

#include <cstdint>
#include <optional>

#include "pc/registers.h"

namespace pc {
class Machine;
}

namespace display {

// The video BIOS as a program calls it: int 10h with the registers, which come back as the
// BIOS leaves them.
void callVideoBios(pc::Machine& machine, pc::Registers& registers);

// Int 10h AH=00h: the mode set, video memory cleared (bit 7 of the mode number clear).
void setVideoMode(pc::Machine& machine, std::uint8_t mode);

// Int 10h 1A00h: the active display's code, where the BIOS knows the function (it answers AL
// 1Ah); none where it does not.
std::optional<std::uint8_t> displayCombinationCode(pc::Machine& machine);

// Int 10h 12h/10h: the display mode in BH (0 colour, 1 monochrome), where an EGA or later
// BIOS answers (it overwrites BL's 10h with its memory size); none where BL comes back as it
// went.
std::optional<std::uint8_t> egaDisplayMode(pc::Machine& machine);

}  // namespace display

#pragma once

#include "console/adapter_family.h"

namespace pc {
class Machine;
}

namespace console {

// The standard colour text palette into the EGA's and VGA's attribute controller, in one BIOS
// call; an older adapter has no palette registers, and nothing is loaded.
void loadTextPalette(pc::Machine& machine, AdapterFamily adapter);

}  // namespace console

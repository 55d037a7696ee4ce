#pragma once

#include "pc/registers.h"

namespace pc {
class Machine;
}

namespace console {

// The machine's services as the console calls them, each as an INT instruction does: the
// registers go in and come back as the service leaves them.
pc::Registers callVideo(pc::Machine& machine, pc::Registers registers);
pc::Registers callKeyboard(pc::Machine& machine, pc::Registers registers);
pc::Registers callDos(pc::Machine& machine, pc::Registers registers);

}  // namespace console

#pragma once

namespace pc {
class Machine;
}

namespace display {

// Whether the adapter sets the 320×200 256-colour mode 13h and drives the active colour
// display with it, asked of the video BIOS as a program asks it: the functionality and state
// information (int 10h 1Bh) and its static functionality table, and on a VGA the data area's
// display flags.
bool adapterHasMode13h(pc::Machine& machine);

}  // namespace display

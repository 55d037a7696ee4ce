#pragma once

namespace pc {
class Machine;
}

namespace console {

// What the console must know of the display adapter: an EGA or VGA has the attribute
// controller's palette registers that the text palette is loaded into; a CGA shows snow when
// its text memory is written while the beam draws, so stores wait for the horizontal retrace.
enum class AdapterFamily { egaOrVga, cga, other };

// Asks the video BIOS as a program must: the display combination (int 10h 1Ah) where the BIOS
// knows it, else the EGA information (12h/10h), else the CRT controller's port.
AdapterFamily identifyAdapter(pc::Machine& machine);

}  // namespace console

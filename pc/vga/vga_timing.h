#pragma once

namespace pc {

class Vga;

// The display timing that the registers give: the dot clock of the Miscellaneous Output, as the
// Sequencer's Clocking Mode divides it into characters, and the CRT controller's totals.
struct VgaTiming {
    // Dots a second after the Clocking Mode's halving; 0 when the Miscellaneous Output selects
    // a clock that the card does not have, and then the rates are 0 as well.
    double dotClockHz = 0;
    int dotsPerCharacter = 0;   // 8 or 9
    int charactersPerLine = 0;  // Horizontal Total + 5
    // Vertical Total + 2, twice that when the vertical counts are in units of two scan lines.
    int scanLinesPerFrame = 0;
    double lineHz = 0;
    double frameHz = 0;
};

// Mode 13h: 25.175 MHz, 8 dots, 100 characters, 449 lines, about 70.1 frames a second; the
// 360×480 mode: 28.322 MHz, 8 dots, 112 characters, 527 lines, about 60.0.
VgaTiming vgaTiming(const Vga& vga);

}  // namespace pc

#pragma once

#include <cstdint>

namespace pc {
class Machine;
}

namespace display {

// The video adapter as a 16-bit code: 1 MDA, 2 Hercules-type monochrome graphics, 3 CGA,
// 4 EGA, 5 MCGA, 6 VGA.
enum class AdapterClass : std::int16_t {
    mda = 1,
    hercules = 2,
    cga = 3,
    ega = 4,
    mcga = 5,
    vga = 6
};

// The display on the adapter: 0 colour, 1 monochrome.
enum class DisplayKind : std::int16_t { colour = 0, monochrome = 1 };

struct DetectedAdapter {
    AdapterClass adapterClass = AdapterClass::mda;
    DisplayKind displayKind = DisplayKind::monochrome;
    friend bool operator==(const DetectedAdapter&, const DetectedAdapter&) = default;
};

// Identifies the active display adapter as a program does: the display combination code
// (int 10h 1A00h), else the EGA information (int 10h 12h/10h), else the CRT controller port in
// the BIOS data area, else the monochrome status port watched for one to two timer ticks.
// Shows nothing and changes no video mode. The last step needs the timer interrupt running.
DetectedAdapter detectAdapter(pc::Machine& machine);

}  // namespace display

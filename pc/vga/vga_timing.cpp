#include "pc/vga/vga_timing.h"

#include "pc/vga/vga.h"
#include "pc/vga/vga_crtc.h"

namespace pc {

namespace {

constexpr double clock25MHz = 25'175'000.0;
constexpr double clock28MHz = 28'322'000.0;
// The totals count from less than what they mean: Horizontal Total is the line's character
// clocks less five, Vertical Total the frame's scan lines less two.
constexpr int horizontalTotalBias = 5;
constexpr int verticalTotalBias = 2;

double masterClockHz(MiscellaneousOutput misc) {
    switch (misc.clock) {
        case ClockSelect::clock25MHz:
            return clock25MHz;
        case ClockSelect::clock28MHz:
            return clock28MHz;
        case ClockSelect::external:
        case ClockSelect::reserved:
            break;
    }
    return 0;
}

}  // namespace

VgaTiming vgaTiming(const Vga& vga) {
    const ClockingMode clocking = vga.sequencer().clockingMode();
    const CrtController& crtc = vga.crtc();
    VgaTiming timing;
    timing.dotClockHz = masterClockHz(vga.miscellaneousOutput());
    if (clocking.halfDotClock) timing.dotClockHz /= 2;
    timing.dotsPerCharacter = clocking.eightDots ? 8 : 9;
    timing.charactersPerLine = crtc.horizontalTotal() + horizontalTotalBias;
    timing.scanLinesPerFrame = crtc.verticalTotal() + verticalTotalBias;
    if (crtc.modeControl().scanLineDivide) timing.scanLinesPerFrame *= 2;
    timing.lineHz = timing.dotClockHz / (timing.dotsPerCharacter * timing.charactersPerLine);
    timing.frameHz = timing.lineHz / timing.scanLinesPerFrame;
    return timing;
}

}  // namespace pc

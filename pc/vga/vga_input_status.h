#pragma once

#include <chrono>
#include <cstdint>

#include "pc/clock.h"

namespace pc {

// How bit 7 of the display status port behaves: on a VGA it is unused and reads 0; a Hercules
// card drives it with the vertical sync; an MDA leaves it still.
enum class StatusBit7 { unused, followsVerticalSync, stuck };

// Input Status 1 (3DAh, or 3BAh at the monochrome address): bit 0 while the beam is outside
// the visible area, bit 3 during the vertical retrace, bit 7 as the adapter drives it.
//
// On the PC a program polls this port far faster than the beam moves, so it sees every
// change. Here the processor is a host thread that the host may hold off for longer than a
// frame, so a read reports what such a program would have seen in the meantime: a retrace
// that began since the previous read shows in this one, and so does a change of bit 0, even
// when the beam has moved on. Polling code therefore sees every frame's retrace whenever it
// comes to read, and a loop that waits for either value of bit 0 always ends. (A read after
// a long hold-off may so show a retrace with the display on again: both happened since.)
class InputStatus {
  public:
    InputStatus(StatusBit7 statusBit7, const Clock& clock);

    // A read by the processor. Only the processor's thread reads the port.
    std::uint8_t read();

  private:
    StatusBit7 statusBit7_;
    const Clock& clock_;
    std::chrono::nanoseconds poweredOn_;
    bool readBefore_ = false;
    std::chrono::nanoseconds lastRead_{0};
    bool reportedBlank_ = false;
};

}  // namespace pc

#pragma once

#include <chrono>

#include "pc/vga/scanout.h"

namespace host {

// The VGA's blink counter: blinking characters and the cursor change every 16 frames of the
// 70 Hz text modes, so each phase lasts 16 / 70 s.
constexpr std::chrono::microseconds blinkHalfPeriodUs{16 * 1'000'000 / 70};

// The phase of the blink cycle at that moment of the host's monotonic clock, counted from the
// clock's own fixed point: every front end, whenever it opened, shows the same phase at the
// same moment.
constexpr pc::BlinkPhase blinkPhaseAt(std::chrono::steady_clock::time_point moment) {
    const auto halves = moment.time_since_epoch() / blinkHalfPeriodUs;
    return halves % 2 == 0 ? pc::BlinkPhase::shown : pc::BlinkPhase::hidden;
}

}  // namespace host

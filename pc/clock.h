#pragma once

#include <chrono>

namespace pc {

// The monotonic time that the machine's devices keep, counted from a fixed point of the
// clock's own. The machine reads it; tests put a clock of their own in its place, so that
// what a device shows at a given moment can be checked without waiting for the moment.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::chrono::nanoseconds now() const = 0;
};

// The host's monotonic clock, which neither a change of the wall clock nor a frozen one moves.
const Clock& hostClock();

}  // namespace pc

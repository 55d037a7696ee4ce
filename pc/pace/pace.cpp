#include "pc/pace/pace.h"

#include <thread>
#include <utility>

namespace pc {

Pace::Sleeper Pace::hostSleep() {
    return [](std::chrono::nanoseconds time) { std::this_thread::sleep_for(time); };
}

Pace::Pace(const Clock& clock, Sleeper sleep)
    : clock_(clock), sleep_(std::move(sleep)), settled_(clock.now()) {}

void Pace::setSpeed(Speed speed) {
    machine_.store(speed.machine, std::memory_order_relaxed);
}

void Pace::settle() {
    catchUp();
    if (aheadNs_ <= 0) return;
    sleep_(std::chrono::nanoseconds(static_cast<std::int64_t>(aheadNs_)));
    // As long as the clock says the sleep took: a longer one is made up by running on.
    catchUp();
}

void Pace::catchUp() {
    const std::chrono::nanoseconds now = clock_.now();
    aheadNs_ -= static_cast<double>((now - settled_).count());
    settled_ = now;
    if (aheadNs_ < -longestLagNs) aheadNs_ = -longestLagNs;
}

}  // namespace pc

/*
 * Wraps std::chrono::steady_clock as a Clock and hands out one shared instance of it by reference.
 */
#include "pc/clock.h"

namespace pc {

namespace {

class SteadyClock final : public Clock {
  public:
    std::chrono::nanoseconds now() const override {
        return std::chrono::steady_clock::now().time_since_epoch();
    }
};

}  // namespace

const Clock& hostClock() {
    static const SteadyClock clock;
    return clock;
}

}  // namespace pc

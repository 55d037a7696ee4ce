#pragma once

#include <chrono>

#include "pc/clock.h"

namespace pctest {

// A clock that stands where the test puts it.
class FakeClock final : public pc::Clock {
  public:
    std::chrono::nanoseconds now() const override { return time_; }
    void set(std::chrono::nanoseconds time) { time_ = time; }

  private:
    std::chrono::nanoseconds time_{0};
};

}  // namespace pctest

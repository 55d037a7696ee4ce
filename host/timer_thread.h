#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "pc/machine.h"

namespace host {

// The 8253's channel 0 as the BIOS programs it: the 1193182 Hz input clock divided by 65536.
constexpr std::uint64_t timerInputHz = 1193182;
constexpr std::uint64_t timerDivisor = 65536;

// How long after the first tick tick n falls due: n × 65536 / 1193182 s, to the nanosecond
// below. Worked out from n alone, so that no rounding adds up however long the machine runs.
std::chrono::nanoseconds timeOfTick(std::uint64_t tick);

// The system timer's interrupt line: a thread that raises hardware interrupt 8 on the machine
// at 1193182 / 65536 Hz, on deadlines from the monotonic clock (never the wall clock, which
// may be set or frozen). It starts with the object and stops with stop() or the destructor.
class TimerThread {
  public:
    explicit TimerThread(pc::Machine& machine);
    TimerThread(const TimerThread&) = delete;
    TimerThread& operator=(const TimerThread&) = delete;
    ~TimerThread() { stop(); }

    // Waits for the interrupt being delivered, if any, and raises no more.
    void stop();

  private:
    void tickUntilStopped();
    // Waits until the deadline; false when stop() came first.
    bool sleepUntil(std::chrono::steady_clock::time_point deadline);

    pc::Machine& machine_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace host

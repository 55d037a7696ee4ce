#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "pc/clock.h"
#include "pc/pace/machine_speed.h"

namespace pc {

// Makes the program's thread wait while the emulated machine's clock runs ahead of the wall
// clock: every access the program makes is charged the cycles the chosen machine's table gives
// it, and the charges are settled against the clock a millisecond of emulated time at a time.
// Time the machine spends idle (in a wait for a key or a tick) is not made up afterwards by a
// burst: the emulated clock lags the wall clock by 10 ms at most. At max nothing is counted.
//
// Only the program's thread is charged (the devices' interrupts run on threads of the host's,
// as the hardware works beside the processor); the speed can be changed from any thread.
class Pace {
  public:
    using Sleeper = std::function<void(std::chrono::nanoseconds)>;

    // The host's sleep, for the machine of a running program.
    static Sleeper hostSleep();

    Pace(const Clock& clock, Sleeper sleep);

    Speed speed() const { return Speed{machine_.load(std::memory_order_relaxed)}; }
    void setSpeed(Speed speed);
    // The calling thread becomes the program's, the one that is charged.
    void chargeThisThread() { program_.store(std::this_thread::get_id()); }

    void charge(Cost kind, std::uint32_t count = 1) {
        const MachineSpeed* machine = machine_.load(std::memory_order_relaxed);
        if (machine == nullptr) return;
        if (std::this_thread::get_id() != program_.load(std::memory_order_relaxed)) return;
        aheadNs_ += static_cast<double>(machine->cost(kind)) * count * 1e9 / machine->clockHz;
        if (aheadNs_ >= settleNs) settle();
    }

  private:
    static constexpr double settleNs = 1e6;
    static constexpr double longestLagNs = 10e6;

    void settle();
    // Takes the time the clock has moved since the last look off what the charges are ahead.
    void catchUp();

    const Clock& clock_;
    Sleeper sleep_;
    std::atomic<const MachineSpeed*> machine_{nullptr};
    std::atomic<std::thread::id> program_{};
    // The program's thread's own: how far the emulated clock is ahead of the wall clock, as of
    // the last settlement plus what has been charged since.
    double aheadNs_ = 0.0;
    std::chrono::nanoseconds settled_;
};

}  // namespace pc

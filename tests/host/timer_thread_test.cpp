#include "host/timer_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace {

using std::chrono::nanoseconds;

// Each deadline is n × 65536 / 1193182 s rounded down to the nanosecond, however large n grows.
TEST(TimeOfTick, IsExactForAnyTickNumber) {
    struct Case {
        std::uint64_t tick;
        std::int64_t nanoseconds;
    };
    const Case cases[] = {
        {0, 0},
        {1, 54'925'401},
        {18, 988'657'220},
        {36, 1'977'314'441},
        {596'590, 32'767'945'074'598},
        {596'591, 32'768'000'000'000},
        {1'193'182, 65'536'000'000'000},
        {4'772'727, 262'143'945'074'598},
        {8'589'934'592, 471'805'603'354'150'498},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::timeOfTick(c.tick), nanoseconds(c.nanoseconds)) << "tick " << c.tick;
    }
}

// Counts the timer interrupts that reach vector 8.
class TickCounter {
  public:
    explicit TickCounter(pc::Machine& machine) {
        machine.interrupts().setVector(
            8, [this](pc::Registers&) { count_.fetch_add(1, std::memory_order_relaxed); });
    }
    int count() const { return count_.load(std::memory_order_relaxed); }

  private:
    std::atomic<int> count_{0};
};

// Another machine's timer, as a clock that the tests wait on: its ticks are the sentinel that
// time enough has passed for the timer under test to have ticked, had it been going.
class ReferenceClock {
  public:
    ReferenceClock() : ticks_(machine_), timer_(machine_) {}
    // Waits for n more ticks of its own; halting wakes on every delivered interrupt, so this
    // waits without spinning.
    void waitTicks(int n) {
        const int until = ticks_.count() + n;
        while (ticks_.count() < until) machine_.interrupts().halt();
    }

  private:
    pc::Machine machine_;
    TickCounter ticks_;
    host::TimerThread timer_;
};

TEST(TimerThreads, RaisesTheTimerInterruptUntilStopped) {
    pc::Machine machine;
    TickCounter ticks(machine);
    host::TimerThread timer(machine);
    while (ticks.count() < 3) machine.interrupts().halt();
    timer.stop();
    const int counted = ticks.count();
    ReferenceClock clock;
    clock.waitTicks(3);
    EXPECT_EQ(ticks.count(), counted);
}

// An interrupt held off while the program has interrupts disabled arrives once they are
// enabled again, and only once: the ticks that fell due meanwhile are lost.
TEST(TimerThreads, TicksHeldOffByDisabledInterruptsArriveOnce) {
    pc::Machine machine;
    TickCounter ticks(machine);
    host::TimerThread timer(machine);
    {
        auto interruptsOff = machine.interrupts().disable();
        // Started after the timer under test, so that five of its ticks have fallen due there.
        ReferenceClock clock;
        clock.waitTicks(5);
        EXPECT_EQ(ticks.count(), 0);
    }
    const auto enabled = std::chrono::steady_clock::now();
    while (ticks.count() < 1) machine.interrupts().halt();
    timer.stop();
    // The held one, then one for each tick that fell due after the enabling, however long the
    // host took: never the five that were held off.
    const auto afterwards = std::chrono::steady_clock::now() - enabled;
    EXPECT_LE(ticks.count(), 2 + afterwards / host::timeOfTick(1));
}

}  // namespace

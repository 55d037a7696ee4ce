#include "host/timer_thread.h"

#include "pc/interrupt_vectors.h"
#include "pc/timer/timer.h"

namespace host {

namespace {

// The tick period in lowest terms: 65536 / 1193182 = 32768 / 596591 s. Every 596591 ticks make
// exactly 32768 s, which keeps the products below within 64 bits.
constexpr std::uint64_t periodSecondsNumerator = 32768;
constexpr std::uint64_t periodSecondsDenominator = 596591;
static_assert(periodSecondsNumerator * timerInputHz == periodSecondsDenominator * timerDivisor);
static_assert(pc::tickHz == static_cast<double>(timerInputHz) / static_cast<double>(timerDivisor));

constexpr std::uint64_t nanosecondsPerSecond = 1'000'000'000;

}  // namespace

std::chrono::nanoseconds timeOfTick(std::uint64_t tick) {
    const std::uint64_t wholeCycles = tick / periodSecondsDenominator;
    const std::uint64_t partTicks = tick % periodSecondsDenominator;
    const std::uint64_t partScaled = partTicks * periodSecondsNumerator;
    const std::uint64_t seconds =
        wholeCycles * periodSecondsNumerator + partScaled / periodSecondsDenominator;
    const std::uint64_t nanoseconds =
        (partScaled % periodSecondsDenominator) * nanosecondsPerSecond / periodSecondsDenominator;
    return std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds);
}

TimerThread::TimerThread(pc::Machine& machine)
    : machine_(machine), thread_([this] { tickUntilStopped(); }) {}

void TimerThread::stop() {
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void TimerThread::tickUntilStopped() {
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t tick = 1;
    while (sleepUntil(start + timeOfTick(tick))) {
        machine_.hardwareInterrupt(pc::vectors::timerTick);
        // The interrupt controller holds one request while the processor cannot take it; the
        // ticks that fall due meanwhile are lost, as they are on the PC. The next one keeps to
        // the schedule.
        const auto now = std::chrono::steady_clock::now();
        do {
            ++tick;
        } while (start + timeOfTick(tick) <= now);
    }
}

bool TimerThread::sleepUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(lock_);
    return !wake_.wait_until(lock, deadline, [this] { return stopping_; });
}

}  // namespace host

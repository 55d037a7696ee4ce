#include "pc/pace/pace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tests/pc/fake_clock.h"

namespace {

using namespace std::chrono_literals;
using pc::Cost;
using pc::MachineSpeed;
using pc::Pace;
using pc::Speed;

// A machine of 1 MHz: a cycle is a microsecond, so that the waits can be read off the charges.
constexpr MachineSpeed oneMegahertz{
    "test", "a machine of the test's", 1'000'000, {100, 1, 50, 20, 10, 2, 1}};

// A pace on a clock that moves only when the test moves it, or when the pace sleeps on it.
class PaceTest : public testing::Test {
  protected:
    PaceTest()
        : pace_(clock_, [this](std::chrono::nanoseconds time) {
              waits_.push_back(time);
              clock_.set(clock_.now() + time);
          }) {
        pace_.chargeThisThread();
    }

    pctest::FakeClock clock_;
    std::vector<std::chrono::nanoseconds> waits_;
    Pace pace_;
};

TEST_F(PaceTest, MaxNeverWaits) {
    for (int n = 0; n < 100'000; ++n) pace_.charge(Cost::dosCall);
    EXPECT_TRUE(waits_.empty());
}

// 10 DOS calls are 1000 cycles, a millisecond: the charges are settled then, and the program
// waits for the clock to catch up.
TEST_F(PaceTest, WaitsForTheClockEachMillisecondOfCharges) {
    pace_.setSpeed(Speed{&oneMegahertz});
    for (int n = 0; n < 9; ++n) pace_.charge(Cost::dosCall);
    EXPECT_TRUE(waits_.empty());
    pace_.charge(Cost::dosCall);
    EXPECT_EQ(waits_, std::vector<std::chrono::nanoseconds>{1ms});
    // A byte count is charged per byte: 1000 bytes, another millisecond.
    pace_.charge(Cost::dosByte, 1000);
    EXPECT_EQ(waits_, (std::vector<std::chrono::nanoseconds>{1ms, 1ms}));
}

// Time the host took on its own (the clock moved beyond what the charges asked) is made up by
// running on without waiting, but never more than 10 ms of it: a wait for a key is not
// followed by a burst. (The lag is measured at a settlement, after a millisecond of charges.)
TEST_F(PaceTest, TimeSpentIdleIsMadeUpOnlyUpToTenMilliseconds) {
    pace_.setSpeed(Speed{&oneMegahertz});
    clock_.set(clock_.now() + 3ms);
    for (int n = 0; n < 30; ++n) pace_.charge(Cost::dosCall);  // 3 ms of charges
    EXPECT_TRUE(waits_.empty());
    clock_.set(clock_.now() + 2s);
    for (int n = 0; n < 110; ++n) pace_.charge(Cost::dosCall);  // 1 ms, then the 10 ms made up
    EXPECT_TRUE(waits_.empty());
    for (int n = 0; n < 10; ++n) pace_.charge(Cost::dosCall);
    EXPECT_EQ(waits_, std::vector<std::chrono::nanoseconds>{1ms});
}

TEST_F(PaceTest, EachKindCostsWhatTheTableSays) {
    pace_.setSpeed(Speed{&oneMegahertz});
    // 1000 µs of each kind, by its cost in the table: one wait of a millisecond each.
    const std::vector<std::pair<Cost, std::uint32_t>> charges{
        {Cost::dosCall, 10},      {Cost::dosByte, 1000},  {Cost::videoBiosCall, 20},
        {Cost::keyboardCall, 50}, {Cost::otherCall, 100}, {Cost::portAccess, 500},
        {Cost::videoStore, 1000}};
    for (const auto& [kind, count] : charges) {
        for (std::uint32_t n = 0; n < count; ++n) pace_.charge(kind);
    }
    EXPECT_EQ(waits_, std::vector<std::chrono::nanoseconds>(charges.size(), 1ms));
}

TEST_F(PaceTest, OnlyTheProgramsThreadIsCharged) {
    pace_.setSpeed(Speed{&oneMegahertz});
    std::thread device([this] {
        for (int n = 0; n < 1000; ++n) pace_.charge(Cost::dosCall);
    });
    device.join();
    EXPECT_TRUE(waits_.empty());
}

TEST(MachineSpeeds, NamesStepsAndDefault) {
    ASSERT_TRUE(pc::speedNamed("max"));
    EXPECT_TRUE(pc::speedNamed("max")->unlimited());
    EXPECT_FALSE(pc::speedNamed("Max"));
    EXPECT_FALSE(pc::speedNamed("586"));
    std::vector<std::string_view> names;
    for (Speed s = pc::slowerSpeed(pc::slowerSpeed(pc::slowerSpeed(pc::slowerSpeed(Speed{}))));;
         s = pc::fasterSpeed(s)) {
        names.push_back(s.name());
        if (s.unlimited()) break;
    }
    EXPECT_EQ(names, (std::vector<std::string_view>{"8088", "286", "386", "486", "max"}));
    EXPECT_EQ(pc::slowerSpeed(*pc::speedNamed("8088")).name(), "8088");
    EXPECT_EQ(pc::fasterSpeed(Speed{}).name(), "max");
    EXPECT_EQ(pc::defaultWatchedSpeed().name(), "386");
    // Each machine is faster than the one before on every kind of access.
    const auto machines = pc::periodMachines();
    for (std::size_t m = 1; m < machines.size(); ++m) {
        for (std::size_t kind = 0; kind < pc::costKinds; ++kind) {
            const double before = double(machines[m - 1].cycles[kind]) / machines[m - 1].clockHz;
            const double now = double(machines[m].cycles[kind]) / machines[m].clockHz;
            EXPECT_LT(now, before) << machines[m].name << " kind " << kind;
        }
    }
}

}  // namespace

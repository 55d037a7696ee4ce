#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "console/console.h"
#include "console_test_support.h"
#include "pc/interrupt_vectors.h"
#include "pc/keyboard/keyboard.h"
#include "tests/support/eventually.h"

namespace {

using namespace std::chrono_literals;
using consoletest::Rig;

// The program's thread pauses; the test's thread is the timer and the keyboard.
class ConsolePause {
  public:
    explicit ConsolePause(Rig& rig, std::int32_t seconds) : rig_(rig) {
        const std::uint64_t halts = rig_.machine().interrupts().halts();
        ended_ = std::async(std::launch::async,
                            [this, seconds] { rig_.console().pauseSeconds(seconds); });
        // The pause halts once its hooks, its flag and its countdown are in place.
        EXPECT_TRUE(testsupport::eventually([&] {
            return rig_.machine().interrupts().halts() > halts;
        })) << "the pause never waited";
    }
    ~ConsolePause() {
        // Whatever the test found, the pause must end before the machine goes.
        rig_.machine().interrupts().powerOff();
        ended_.wait();
    }

    void ticks(int count) {
        for (int i = 0; i < count; ++i) rig_.machine().hardwareInterrupt(pc::vectors::timerTick);
    }
    // Whether the pause has ended within the time: a short look where it must not have.
    bool endedWithin(std::chrono::milliseconds within) {
        return ended_.wait_for(within) == std::future_status::ready;
    }
    bool ends() { return endedWithin(testsupport::patience); }

  private:
    Rig& rig_;
    std::future<void> ended_;
};

// 18 ticks a second and one for every 5 seconds, a remainder of 3 or 4 seconds rounding up.
TEST(ConsoleThreads, PauseLastsItsTicks) {
    const std::pair<std::int32_t, int> cases[] = {{2, 36}, {3, 55}, {8, 146}};
    for (const auto& [seconds, ticks] : cases) {
        Rig rig;
        ConsolePause pause(rig, seconds);
        pause.ticks(ticks - 1);
        EXPECT_FALSE(pause.endedWithin(50ms)) << seconds;
        pause.ticks(1);
        EXPECT_TRUE(pause.ends()) << seconds;
    }
}

// A press ends the pause, a release does not; the key stays for the next poll.
TEST(ConsoleThreads, KeyPressEndsThePauseWithoutBeingConsumed) {
    Rig rig;
    ConsolePause pause(rig, 2);
    pause.ticks(18);
    rig.machine().keyboard().receive(0x9D);  // Ctrl released
    EXPECT_FALSE(pause.endedWithin(50ms));
    rig.machine().keyboard().receive(0x01);  // Esc pressed
    ASSERT_TRUE(pause.ends());
    rig.machine().keyboard().receive(0x81);
    EXPECT_EQ(rig.console().pollKey(), "\x1B");
}

// Without a countdown only a key ends it; the hooks pass every tick on to what they replaced.
TEST(ConsoleThreads, PauseWithoutCountdownWaitsForAKey) {
    Rig rig;
    int userTicks = 0;
    rig.machine().interrupts().setVector(pc::vectors::userTimerTick,
                                         [&](pc::Registers&) { ++userTicks; });
    ConsolePause pause(rig, 0);
    pause.ticks(100);
    EXPECT_FALSE(pause.endedWithin(50ms));
    EXPECT_EQ(userTicks, 100);
    rig.machine().keyboard().receive(0x2A);  // Shift alone counts
    EXPECT_TRUE(pause.ends());
}

// The hooks stay until the end of the program, which gives the vectors back.
TEST(ConsoleThreads, HooksStayUntilTheEnd) {
    Rig rig;
    {
        ConsolePause pause(rig, 1);
        pause.ticks(18);
        ASSERT_TRUE(pause.ends());
    }
    EXPECT_TRUE(rig.machine().interrupts().hooked(pc::vectors::keyboardHardware));
    EXPECT_TRUE(rig.machine().interrupts().hooked(pc::vectors::userTimerTick));
    EXPECT_EQ(consoletest::exitStatusOf([&] { rig.console().endProgram(); }), 0);
    EXPECT_FALSE(rig.machine().interrupts().hooked(pc::vectors::keyboardHardware));
    EXPECT_FALSE(rig.machine().interrupts().hooked(pc::vectors::userTimerTick));
}

}  // namespace

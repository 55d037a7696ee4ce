#include "host/pace_keys.h"

#include <gtest/gtest.h>

#include "host/terminal/terminal_input.h"
#include "tests/pc/fake_clock.h"

namespace {

using host::PaceStep;

// The terminal's Ctrl+F11 and Ctrl+F12 (xterm's CSI 23;5~ and 24;5~) are the pace's; the keys
// alone or with other modifiers are the program's.
TEST(PaceKeys, CtrlF11AndCtrlF12FromTheTerminal) {
    struct Case {
        std::string_view bytes;
        std::optional<PaceStep> step;
    };
    const Case cases[] = {
        {"\x1b[23;5~", PaceStep::slower}, {"\x1b[24;5~", PaceStep::faster},
        {"\x1b[23~", std::nullopt},       {"\x1b[24;2~", std::nullopt},
        {"\x1b[24;7~", std::nullopt},     {"\x1b[15;5~", std::nullopt},
    };
    for (const Case& c : cases) {
        host::TerminalInput input;
        const auto keys = input.feed(
            std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()));
        ASSERT_EQ(keys.size(), 1u) << c.bytes.substr(1);
        EXPECT_EQ(host::paceStep(keys[0]), c.step) << c.bytes.substr(1);
    }
}

TEST(PaceKeys, StepsAlongTheMachinesAndSaysThePace) {
    pctest::FakeClock clock;
    pc::Pace pace(clock, [](std::chrono::nanoseconds) {});
    EXPECT_EQ(host::stepPace(pace, PaceStep::faster).name(), "max");
    EXPECT_EQ(host::stepPace(pace, PaceStep::slower).name(), "486");
    EXPECT_EQ(pace.speed().name(), "486");
    EXPECT_EQ(host::paceTitle("FERU-3", pace.speed()),
              "FERU-3 - pace of a 486 (Ctrl+F11 slower, Ctrl+F12 faster)");
    EXPECT_EQ(host::paceDescription(pc::Speed{}), "as fast as this computer allows (max)");
    EXPECT_EQ(host::paceDescription(pc::defaultWatchedSpeed()).rfind("the pace of a 386 (", 0), 0u);
}

}  // namespace

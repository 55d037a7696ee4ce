/*
 * Checks the keys that change the emulated machine's pace and the wording that reports it.
 * Terminal bytes go through TerminalInput to become keys, paceStep() turns a key into a step or
 * nothing, and stepPace() applies a step to a pc::Pace. The remaining tests compare the
 * description, window title and closing note made for a given speed.
 */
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
    // In xterm's sequences the modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4: 5 is Ctrl
    // alone, 2 is Shift and 7 is Ctrl+Alt. The last case is Ctrl with another function key.
    const Case cases[] = {
        {"\x1b[23;5~", PaceStep::slower}, {"\x1b[24;5~", PaceStep::faster},
        {"\x1b[23~", std::nullopt},       {"\x1b[24;2~", std::nullopt},
        {"\x1b[24;7~", std::nullopt},     {"\x1b[15;5~", std::nullopt},
    };
    for (const Case& c : cases) {
        host::TerminalInput input;
        const auto keys = input.feed(
            std::span(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()));
        // Sequences that are not the pace's must still come out as one key. substr(1) leaves the
        // escape character out of the message.
        ASSERT_EQ(keys.size(), 1u) << c.bytes.substr(1);
        EXPECT_EQ(host::paceStep(keys[0]), c.step) << c.bytes.substr(1);
    }
}

TEST(PaceKeys, StepsAlongTheMachines) {
    pctest::FakeClock clock;
    pc::Pace pace(clock, [](std::chrono::nanoseconds) {});
    // One step up reaches max and one step down from there gives 486, so the two are neighbours.
    // The returned speed is also the one that the pace then holds, as the last check shows.
    EXPECT_EQ(host::stepPace(pace, PaceStep::faster).name(), "max");
    EXPECT_EQ(host::stepPace(pace, PaceStep::slower).name(), "486");
    EXPECT_EQ(pace.speed().name(), "486");
}

// value() throws when no speed has the name, so a mistyped name fails the test at once.
pc::Speed speed(std::string_view name) {
    return pc::speedNamed(name).value();
}

// The article goes with the name as it is said: an eighty-eighty-eight, a two-eighty-six.
TEST(PaceKeys, SaysThePace) {
    struct Case {
        std::string_view speed;
        std::string_view description;
        std::string_view title;
    };
    // The descriptions stop inside the parenthesis on purpose: they are compared as beginnings
    // only, while the titles are compared whole.
    const Case cases[] = {
        {"8088", "the pace of an 8088 (IBM PC/XT class", "pace of an 8088"},
        {"286", "the pace of a 286 (AT class", "pace of a 286"},
        {"486", "the pace of a 486 (80486DX2", "pace of a 486"},
        {"max", "as fast as this computer allows (max)", "pace max"},
    };
    for (const Case& c : cases) {
        // rfind() with position 0 can match only at the start, which makes this a test for a
        // prefix.
        EXPECT_EQ(host::paceDescription(speed(c.speed)).rfind(c.description, 0), 0u) << c.speed;
        EXPECT_EQ(host::paceTitle("FERU-3", speed(c.speed), ""),
                  "FERU-3 - " + std::string(c.title) + " (Ctrl+F11 slower, Ctrl+F12 faster)");
    }
}

// The warning comes before the pace's parenthesis, which a narrow title bar cuts off first.
TEST(PaceKeys, TitleSaysTheWarningAfterTheProgram) {
    EXPECT_EQ(host::paceTitle("FERU-2", speed("386"), "Warning: flashing"),
              "FERU-2 - Warning: flashing - pace of a 386 (Ctrl+F11 slower, Ctrl+F12 faster)");
}

TEST(PaceKeys, NoteOnLeaving) {
    // The ending that both notes share, whatever the speed.
    const std::string_view choosing =
        "; FERU_SPEED chooses the pace, Ctrl+F11 and Ctrl+F12 change it\n";
    EXPECT_EQ(host::paceNote("FERU-3", speed("max")),
              "FERU-3 ran as fast as this computer allows (max)" + std::string(choosing));
    // Only the beginning and the end are compared, which leaves the details in the parenthesis
    // free to change. A paced machine ran "at" its pace; max has no such word.
    const std::string paced = host::paceNote("FERU-3", speed("8088"));
    EXPECT_EQ(paced.rfind("FERU-3 ran at the pace of an 8088 (", 0), 0u) << paced;
    EXPECT_TRUE(paced.ends_with(choosing)) << paced;
}

}  // namespace

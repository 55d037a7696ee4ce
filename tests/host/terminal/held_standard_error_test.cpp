/*
 * Checks in which order text written to standard error and text written to the terminal itself
 * come out around a hold, and that a standard error leading elsewhere is left alone. Each body
 * runs through testsupport::inControllingTerminal, whose result carries a status and the bytes the
 * terminal got; the test compares both.
 */
#include "host/terminal/held_standard_error.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>

#include "tests/support/controlling_terminal.h"

namespace {

void say(int fd, std::string_view text) {
    // A short or failed write ends the process at once with 101, a status that no test here
    // expects.
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(101);
}

TEST(StandardErrorHold, KeptLinesComeOutAfterTheTerminalsOwn) {
    const testsupport::ChildRun run = testsupport::inControllingTerminal([](int terminal) {
        const host::StandardErrorHold hold;
        say(STDERR_FILENO, "kept 1\n");
        say(terminal, "screen\n");
        host::StandardErrorHold::release();
        say(STDERR_FILENO, "after\n");
        // Held again after a stop: what came out before is not written twice.
        host::StandardErrorHold::holdAgain();
        say(STDERR_FILENO, "kept 2\n");
        // A second hold while held (a SIGCONT without a stop) loses nothing.
        host::StandardErrorHold::holdAgain();
        say(STDERR_FILENO, "kept 3\n");
        say(terminal, "screen again\n");
        return 0;
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.terminalGot, "screen\nkept 1\nafter\nscreen again\nkept 2\nkept 3\n");
}

TEST(StandardErrorHold, LeavesStandardErrorElsewhereAlone) {
    const testsupport::ChildRun run = testsupport::inControllingTerminal([](int terminal) {
        std::array<int, 2> pipe{};
        if (::pipe(pipe.data()) != 0) return 102;
        ::dup2(pipe[1], STDERR_FILENO);
        {
            const host::StandardErrorHold hold;
            say(STDERR_FILENO, "to the pipe\n");
            say(terminal, "screen\n");
        }
        constexpr std::string_view expected = "to the pipe\n";
        std::array<char, 64> got{};
        const ssize_t count = ::read(pipe[0], got.data(), got.size());
        // Comparing the length first turns a failed read (-1) or a short one into status 1 before
        // the buffer is looked at.
        if (count != static_cast<ssize_t>(expected.size())) return 1;
        return std::string_view(got.data(), expected.size()) == expected ? 0 : 1;
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.terminalGot, "screen\n");
}

}  // namespace

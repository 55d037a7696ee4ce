/*
 * Checks in child processes whether host::typedInterruptReachesProcess() tells that a typed
 * interrupt would arrive. The children may change signal handling, terminal modes and session
 * without touching the test runner, and they report back through their exit status.
 */
#include "host/interrupt_key.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "tests/support/controlling_terminal.h"

namespace {

TEST(TypedInterrupt, ReachesOnlyAForegroundProcessThatTakesIt) {
    // One bit for each check that held, so that the status compared at the end shows which one
    // failed.
    enum : int { reaches = 1, ignored = 2, withoutSignals = 4 };
    const testsupport::ChildRun run = testsupport::inControllingTerminal([](int terminal) {
        int seen = 0;
        if (host::typedInterruptReachesProcess()) seen |= reaches;
        std::signal(SIGINT, SIG_IGN);
        if (!host::typedInterruptReachesProcess()) seen |= ignored;
        // Back to the default action, so that the last check can turn only on ISIG, the mode that
        // makes the terminal send signals for its keys.
        std::signal(SIGINT, SIG_DFL);
        termios modes{};
        ::tcgetattr(terminal, &modes);
        modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
        ::tcsetattr(terminal, TCSANOW, &modes);
        if (!host::typedInterruptReachesProcess()) seen |= withoutSignals;
        return seen;
    });
    EXPECT_EQ(run.status, reaches | ignored | withoutSignals);
}

TEST(TypedInterrupt, NotWithoutAControllingTerminal) {
    // setsid() fails for a process group leader, which a freshly forked child is not; the new
    // session starts without a controlling terminal. _exit() keeps the child from running the test
    // runner's exit handlers.
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        ::_exit(host::typedInterruptReachesProcess() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

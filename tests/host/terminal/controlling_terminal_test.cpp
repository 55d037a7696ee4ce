/*
 * Runs test bodies in forked children that own a fresh pseudo-terminal, then checks in the parent
 * which bytes reached that terminal and how the child ended. An assertion failing in the child
 * would not show in the parent's results, so a body reports through its return value, which
 * becomes the exit status. The hold tests compare the order of bytes written through standard
 * error and straight to the terminal; the interrupt tests put one question under different signal
 * and terminal settings.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "host/terminal/held_standard_error.h"
#include "host/terminal/interrupt_key.h"

namespace {

// The status stays -1 when the pseudo-terminal cannot be set up or a signal ended the child, so it
// never equals an expected exit status.
struct ChildRun {
    int status = -1;
    std::string terminalGot;
};

// The body in a child process of a session of its own, whose controlling terminal is a new
// pseudo-terminal (raw, so that bytes arrive as written), standard error included unless the
// body moves it. The body's result is the child's exit status.
ChildRun inControllingTerminal(const std::function<int(int terminal)>& body) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return {};
    const std::string slaveName = ::ptsname(master);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        // TIOCSCTTY needs a session leader that has no controlling terminal yet, so this comes
        // after setsid.
        const int slave = ::open(slaveName.c_str(), O_RDWR);
        if (slave < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(100);
        termios modes{};
        ::tcgetattr(slave, &modes);
        ::cfmakeraw(&modes);
        // cfmakeraw clears ISIG; without it back, the interrupt key would raise no SIGINT, and the
        // first check of the typed interrupt test needs that it does.
        modes.c_lflag |= ISIG;
        ::tcsetattr(slave, TCSANOW, &modes);
        ::dup2(slave, STDERR_FILENO);
        ::_exit(body(slave));
    }
    ChildRun run;
    std::array<char, 256> chunk{};
    // Drained before waitpid: a child blocked on a full terminal buffer would never exit if the
    // parent waited first.
    for (;;) {
        const ssize_t count = ::read(master, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;  // EIO once the child and its terminal are gone
        run.terminalGot.append(chunk.data(), static_cast<std::size_t>(count));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

void say(int fd, std::string_view text) {
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(101);
}

TEST(StandardErrorHold, KeptLinesComeOutAfterTheTerminalsOwn) {
    const ChildRun run = inControllingTerminal([](int terminal) {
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
        // The hold is destroyed as the body returns, before _exit, which runs no destructors of
        // its own; that lets out "kept 2" and "kept 3" after "screen again".
        return 0;
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.terminalGot, "screen\nkept 1\nafter\nscreen again\nkept 2\nkept 3\n");
}

TEST(StandardErrorHold, LeavesStandardErrorElsewhereAlone) {
    const ChildRun run = inControllingTerminal([](int terminal) {
        std::array<int, 2> pipe{};
        if (::pipe(pipe.data()) != 0) return 102;
        ::dup2(pipe[1], STDERR_FILENO);
        {
            const host::StandardErrorHold hold;
            say(STDERR_FILENO, "to the pipe\n");
            say(terminal, "screen\n");
        }
        std::array<char, 64> got{};
        const ssize_t count = ::read(pipe[0], got.data(), got.size());
        return std::string_view(got.data(), static_cast<std::size_t>(std::max<ssize_t>(count, 0))) ==
                       "to the pipe\n"
                   ? 0
                   : 1;
    });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.terminalGot, "screen\n");
}

TEST(TypedInterrupt, ReachesOnlyAForegroundProcessThatTakesIt) {
    // One bit for each check, so the exit status tells which failed: 7 is a full pass, 5 means
    // that the ignored signal was not noticed.
    enum : int { reaches = 1, ignored = 2, withoutSignals = 4 };
    const ChildRun run = inControllingTerminal([](int terminal) {
        int seen = 0;
        if (host::typedInterruptReachesProcess()) seen |= reaches;
        std::signal(SIGINT, SIG_IGN);
        if (!host::typedInterruptReachesProcess()) seen |= ignored;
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

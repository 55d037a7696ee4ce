#include "host/terminal_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <csignal>

namespace host {

namespace {

// The signals that end the process from outside, and with them those of a crash.
constexpr std::array<int, 4> endingSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT};
constexpr std::array<int, 7> guardedSignals{SIGTERM, SIGHUP,  SIGINT, SIGQUIT,
                                            SIGABRT, SIGSEGV, SIGBUS};

// Read by the handler, so set before the handlers are installed and cleared after they are
// gone; a handler reads nothing else.
volatile std::sig_atomic_t guardedFd = -1;
termios guardedModes{};
std::array<struct sigaction, guardedSignals.size()> previousActions{};

void restoreAndReraise(int signal) {
    const int fd = guardedFd;
    if (fd >= 0) {
        // Only async-signal-safe calls here: write and tcsetattr.
        [[maybe_unused]] const ssize_t written =
            ::write(fd, terminalRestoreBytes, sizeof terminalRestoreBytes - 1);
        ::tcsetattr(fd, TCSANOW, &guardedModes);
    }
    // SA_RESETHAND has put back the default action; the signal is delivered as the handler
    // returns, since it is blocked while the handler runs.
    ::raise(signal);
}

void maskEndingSignals(int how) {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : endingSignals) sigaddset(&signals, signal);
    ::pthread_sigmask(how, &signals, nullptr);
}

}  // namespace

void blockEndingSignals() {
    maskEndingSignals(SIG_BLOCK);
}

void unblockEndingSignals() {
    maskEndingSignals(SIG_UNBLOCK);
}

TerminalSignalGuard::TerminalSignalGuard(int fd, const termios& saved) {
    guardedModes = saved;
    guardedFd = fd;
    struct sigaction action {};
    action.sa_handler = restoreAndReraise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (std::size_t i = 0; i < guardedSignals.size(); ++i) {
        ::sigaction(guardedSignals[i], &action, &previousActions[i]);
    }
}

TerminalSignalGuard::~TerminalSignalGuard() {
    for (std::size_t i = 0; i < guardedSignals.size(); ++i) {
        ::sigaction(guardedSignals[i], &previousActions[i], nullptr);
    }
    guardedFd = -1;
}

}  // namespace host

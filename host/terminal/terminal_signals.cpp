#include "host/terminal/terminal_signals.h"

#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include "host/terminal/held_standard_error.h"
#include "host/terminal/signal_safe_write.h"

namespace host {

namespace {

// The signals that end or stop the process from outside, which the drawing thread takes.
constexpr std::array<int, 6> outsideSignals{SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT};
// The signals that end the process: those from outside, and those of a crash.
constexpr std::array<int, 7> endingSignals{SIGTERM, SIGHUP,  SIGINT, SIGQUIT,
                                           SIGABRT, SIGSEGV, SIGBUS};
constexpr std::array<int, 2> stopSignals{SIGTSTP, SIGCONT};

// Read by the handlers, so set before the handlers are installed and cleared after they are
// gone; a handler reads nothing else.
volatile std::sig_atomic_t guardedFd = -1;
termios guardedModes{};
termios guardedRawModes{};
volatile std::sig_atomic_t redrawPending = 0;
// Written by the drawing thread, read by a handler on any thread (a crash may come anywhere).
std::atomic<bool> paletteRedefined{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read by signal handlers");
// The answers to status requests that the terminal still owes, likewise.
std::atomic<int> answersOwed{0};
static_assert(std::atomic<int>::is_always_lock_free, "read by signal handlers");
std::array<struct sigaction, endingSignals.size()> previousEndingActions{};
std::array<struct sigaction, stopSignals.size()> previousStopActions{};

// Only async-signal-safe calls in the handlers: write, read, poll, clock_gettime, tcgetpgrp,
// getpgrp, tcsetattr, sigaction, sigprocmask and raise; dup2, lseek and ftruncate for
// standard error.
constexpr char statusRequest[] = "\x1b[5n";
constexpr char statusAnswer[] = "\x1b[0n";
constexpr long owedAnswersPatienceMs = 1000;

long monotonicMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1'000'000;
}

// Reads, and drops, what the terminal sends until the answers it owes have come, and that of
// one request more sent here (answers come in order), or for a second at most: an answer that
// came once the modes are given back would reach the shell as typed input.
bool inForeground(int fd) {
    return ::tcgetpgrp(fd) == ::getpgrp();
}

// A signal ignored while it lives: SIGTTIN, so that a read from the background fails (EIO)
// rather than stopping the process in the middle of giving the terminal back; SIGTTOU, so that
// the modes set just as the shell takes the terminal back do not stop it there either (to go on
// after fg by setting the shell's modes over ours, and stop again).
class IgnoredSignal {
  public:
    explicit IgnoredSignal(int signal) : signal_(signal) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(signal_, &ignore, &previous_);
    }
    IgnoredSignal(const IgnoredSignal&) = delete;
    IgnoredSignal& operator=(const IgnoredSignal&) = delete;
    ~IgnoredSignal() { ::sigaction(signal_, &previous_, nullptr); }

  private:
    int signal_;
    struct sigaction previous_ {};
};

void readOwedAnswers(int fd) {
    int awaited = answersOwed.load(std::memory_order_relaxed);
    if (awaited <= 0) return;
    // A shell that has seen the rest of the job stop (Ctrl-Z stops every process of it, and a
    // script around the program at once) has taken the terminal back: the answers go to it now,
    // and a request of ours would put one more among its typed input.
    if (!inForeground(fd)) return;
    const IgnoredSignal backgroundReadsFail(SIGTTIN);
    writeAllSignalSafe(fd, statusRequest, sizeof statusRequest - 1);
    ++awaited;
    const long deadline = monotonicMs() + owedAnswersPatienceMs;
    std::size_t matched = 0;
    while (awaited > 0) {
        const long left = deadline - monotonicMs();
        if (left <= 0) return;
        pollfd watched{fd, POLLIN, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return;
        char bytes[64];
        const ssize_t count = ::read(fd, bytes, sizeof bytes);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (count <= 0) return;
        for (ssize_t i = 0; i < count; ++i) {
            if (bytes[i] == statusAnswer[matched]) {
                if (++matched < sizeof statusAnswer - 1) continue;
                --awaited;
                matched = 0;
            } else {
                matched = bytes[i] == statusAnswer[0] ? 1 : 0;
            }
        }
    }
}

void giveBack(int fd) {
    writeTerminalRestore(fd);
    readOwedAnswers(fd);
    // A shell that has seen another process of the job stop first has taken the terminal, and
    // set modes of its own: setting ours from the background would clobber them, and stop the
    // process with SIGTTOU before its own stop.
    if (inForeground(fd)) {
        const IgnoredSignal backgroundModesPass(SIGTTOU);
        ::tcsetattr(fd, TCSANOW, &guardedModes);
    }
    // What the process wrote to standard error meanwhile, below the screen given back.
    StandardErrorHold::release();
}

void restoreAndReraise(int signal) {
    const int fd = guardedFd;
    if (fd >= 0) giveBack(fd);
    // SA_RESETHAND has put back the default action; the signal is delivered as the handler
    // returns, since it is blocked while the handler runs.
    ::raise(signal);
}

// The terminal as the shell had it, then the stop that SIGTSTP means: its default action,
// taken at once once it is unblocked here. The process goes on from here after SIGCONT.
void restoreAndStop(int) {
    const int fd = guardedFd;
    if (fd >= 0) giveBack(fd);
    struct sigaction ours {};
    struct sigaction stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, &ours);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    ::sigprocmask(SIG_BLOCK, &tstp, nullptr);
    ::sigaction(SIGTSTP, &ours, nullptr);
}

void takeOverAgain(int) {
    const int fd = guardedFd;
    if (fd < 0) return;
    ::tcsetattr(fd, TCSANOW, &guardedRawModes);
    writeAllSignalSafe(fd, terminalTakeOverBytes, sizeof terminalTakeOverBytes - 1);
    StandardErrorHold::holdAgain();
    redrawPending = 1;
}

void maskOutsideSignals(int how, sigset_t* previous = nullptr) {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : outsideSignals) sigaddset(&signals, signal);
    ::pthread_sigmask(how, &signals, previous);
}

void install(int signal, void (*handler)(int), int flags, struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(signal, &action, previous);
}

}  // namespace

void notePaletteState(PaletteState state) {
    paletteRedefined.store(state == PaletteState::redefined, std::memory_order_relaxed);
}

void noteAnswersOwed(int count) {
    answersOwed.store(count, std::memory_order_relaxed);
}

void writeTerminalRestore(int fd) {
    if (paletteRedefined.load(std::memory_order_relaxed)) {
        writeAllSignalSafe(fd, terminalPaletteResetBytes, sizeof terminalPaletteResetBytes - 1);
    }
    writeAllSignalSafe(fd, terminalRestoreBytes, sizeof terminalRestoreBytes - 1);
}

bool redrawRequested() {
    if (redrawPending == 0) return false;
    redrawPending = 0;
    return true;
}

void blockEndingSignals() {
    maskOutsideSignals(SIG_BLOCK);
}

void unblockEndingSignals() {
    maskOutsideSignals(SIG_UNBLOCK);
}

EndingSignalsHeldOff::EndingSignalsHeldOff() {
    maskOutsideSignals(SIG_BLOCK, &previous_);
}

EndingSignalsHeldOff::~EndingSignalsHeldOff() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

TerminalSignalGuard::TerminalSignalGuard(int fd, const termios& saved, const termios& raw) {
    guardedModes = saved;
    guardedRawModes = raw;
    redrawPending = 0;
    answersOwed.store(0, std::memory_order_relaxed);
    guardedFd = fd;
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        install(endingSignals[i], restoreAndReraise, SA_RESETHAND, &previousEndingActions[i]);
    }
    install(SIGTSTP, restoreAndStop, SA_RESTART, &previousStopActions[0]);
    install(SIGCONT, takeOverAgain, SA_RESTART, &previousStopActions[1]);
}

TerminalSignalGuard::~TerminalSignalGuard() {
    for (std::size_t i = 0; i < endingSignals.size(); ++i) {
        ::sigaction(endingSignals[i], &previousEndingActions[i], nullptr);
    }
    for (std::size_t i = 0; i < stopSignals.size(); ++i) {
        ::sigaction(stopSignals[i], &previousStopActions[i], nullptr);
    }
    guardedFd = -1;
}

}  // namespace host

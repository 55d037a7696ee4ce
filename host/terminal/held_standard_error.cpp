#include "host/terminal/held_standard_error.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "host/terminal/signal_safe_write.h"

namespace host {

namespace {

// Read by the signal guard's handlers, so set before the guard is installed and cleared after
// it is gone. One hold at a time, as one terminal is guarded at a time.
volatile std::sig_atomic_t keptFd = -1;
volatile std::sig_atomic_t originalFd = -1;
volatile std::sig_atomic_t held = 0;

// /dev/tty, opened, tells nothing of the terminal behind it; tcgetsid() answers only for the
// controlling terminal.
bool controllingTerminal(int fd) {
    return ::isatty(fd) == 1 && ::tcgetsid(fd) != -1;
}

}  // namespace

StandardErrorHold::StandardErrorHold() {
    if (keptFd >= 0 || !controllingTerminal(STDERR_FILENO)) return;
    const int kept = ::memfd_create("feru-standard-error", MFD_CLOEXEC);
    if (kept < 0) return;
    const int original = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (original < 0 || ::dup2(kept, STDERR_FILENO) < 0) {
        if (original >= 0) ::close(original);
        ::close(kept);
        return;
    }
    keptFd = kept;
    originalFd = original;
    held = 1;
    holding_ = true;
}

StandardErrorHold::~StandardErrorHold() {
    if (!holding_) return;
    release();
    ::close(keptFd);
    ::close(originalFd);
    keptFd = -1;
    originalFd = -1;
}

void StandardErrorHold::release() {
    if (held == 0) return;
    held = 0;
    // Lines written from now on go straight out; those kept follow, from the first.
    ::dup2(originalFd, STDERR_FILENO);
    if (::lseek(keptFd, 0, SEEK_SET) != 0) return;
    std::array<char, 512> chunk{};
    for (;;) {
        const ssize_t count = ::read(keptFd, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        writeAllSignalSafe(STDERR_FILENO, chunk.data(), static_cast<std::size_t>(count));
    }
}

void StandardErrorHold::holdAgain() {
    if (held != 0 || keptFd < 0) return;
    if (::ftruncate(keptFd, 0) != 0 || ::lseek(keptFd, 0, SEEK_SET) != 0) return;
    if (::dup2(keptFd, STDERR_FILENO) < 0) return;
    held = 1;
}

}  // namespace host

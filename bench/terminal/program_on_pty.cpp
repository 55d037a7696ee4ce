/*
 * Starts a program on a new pseudo-terminal, exchanges bytes with it through the master side and
 * collects its exit status. The master is non-blocking, so reading returns once nothing is
 * waiting, and writing polls for room. status_ stays empty until the child has been reaped and
 * then keeps the result, so that neither waitForExit nor end touches that process number again.
 * The destructor ends the program before it closes the master.
 */
#include "bench/terminal/program_on_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace bench {

namespace {

constexpr std::chrono::milliseconds waitStepMs{10};
constexpr std::chrono::milliseconds endPatienceMs{3000};
constexpr std::size_t readChunkBytes = 65536;

// A program killed by a signal gets 128 plus the signal's number, as shells report it: SIGTERM,
// 15, gives 143.
int exitStatusOf(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ProgramOnPty::ProgramOnPty(const std::string& program, const std::filesystem::path& directory,
                           int columns, int rows, const std::vector<Setting>& settings) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    child_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (child_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    if (child_ == 0) {
        for (const Setting& setting : settings) {
            if (setting.second) {
                ::setenv(setting.first.c_str(), setting.second->c_str(), 1);
            } else {
                ::unsetenv(setting.first.c_str());
            }
        }
        // The child leaves through _exit, not exit, so that it neither flushes its copy of the
        // parent's stdio buffers nor runs the parent's exit handlers; 127 is the shell's status
        // for a command that could not be run.
        if (::chdir(directory.c_str()) != 0) ::_exit(127);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
}

ProgramOnPty::~ProgramOnPty() {
    end();
    ::close(master_);
}

bool ProgramOnPty::read(std::string& bytes) {
    std::array<char, readChunkBytes> chunk{};
    for (;;) {
        const ssize_t count = ::read(master_, chunk.data(), chunk.size());
        if (count > 0) {
            bytes.append(chunk.data(), static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        // EAGAIN: nothing more for now. EIO: the last holder of the terminal has closed it.
        return count < 0 && errno == EAGAIN;
    }
}

void ProgramOnPty::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(master_, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && errno == EAGAIN) {
            pollfd writable{master_, POLLOUT, 0};
            ::poll(&writable, 1, static_cast<int>(waitStepMs.count()));
            continue;
        }
        // Any other error ends the call and drops the rest of the bytes; the caller is not told.
        if (count <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

std::optional<int> ProgramOnPty::waitForExit(std::chrono::milliseconds patience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    while (!status_) {
        int status = 0;
        const pid_t ended = ::waitpid(child_, &status, WNOHANG);
        if (ended == child_) {
            status_ = exitStatusOf(status);
            break;
        }
        // The time is checked after waitpid, so a patience of zero still notices a program that
        // has already ended.
        if (ended < 0 || std::chrono::steady_clock::now() >= end) break;
        // Drain the terminal meanwhile, so that a program writing on its way out is not held up.
        std::string ignored;
        read(ignored);
        std::this_thread::sleep_for(waitStepMs);
    }
    return status_;
}

// SIGTERM to the program's process group (its session's, which forkpty made), and SIGKILL if
// it has not ended in time.
void ProgramOnPty::end() {
    if (status_ || child_ <= 0) return;
    ::kill(-child_, SIGTERM);
    if (waitForExit(endPatienceMs)) return;
    ::kill(-child_, SIGKILL);
    // SIGKILL cannot be caught, so this wait has no time limit; it reaps the child so that no
    // zombie is left.
    int status = 0;
    if (::waitpid(child_, &status, 0) == child_) status_ = exitStatusOf(status);
}

}  // namespace bench

#include "pc/dos/redirected_input.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "pc/interrupts.h"
#include "pc/machine.h"

namespace pc {

namespace {

// How often a wait for redirected input looks whether the machine has been switched off.
constexpr int powerCheckMs = 100;

}  // namespace

RedirectedInput::~RedirectedInput() {
    // Nothing can be done when the seek fails.
    if (next_ < end_) ::lseek(fd_, -static_cast<off_t>(end_ - next_), SEEK_CUR);
}

std::size_t RedirectedInput::read(std::span<std::uint8_t> into) {
    if (into.empty()) return 0;
    if (!readsAhead()) return hostRead(into);
    if (next_ == end_) {
        end_ = hostRead(block_);
        next_ = 0;
    }
    const std::size_t count = std::min(into.size(), end_ - next_);
    std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(next_), count, into.begin());
    next_ += count;
    return count;
}

bool RedirectedInput::readsAhead() {
    if (!file_) {
        struct stat status {};
        file_ = ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
    }
    return *file_;
}

// Waits for the first byte; 0 at the end of the input or when the host cannot read it.
std::size_t RedirectedInput::hostRead(std::span<std::uint8_t> into) {
    for (;;) {
        pollfd watched{fd_, POLLIN, 0};
        const int ready = ::poll(&watched, 1, powerCheckMs);
        if (interrupts_.poweredOff()) throw PoweredOff{};
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        const ssize_t count = ::read(fd_, into.data(), into.size());
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        return count > 0 ? static_cast<std::size_t>(count) : 0;
    }
}

}  // namespace pc

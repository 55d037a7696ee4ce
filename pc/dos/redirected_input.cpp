#include "pc/dos/redirected_input.h"

#include <poll.h>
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
    // A pipe cannot take them back, and nothing can be done when the seek fails.
    if (next_ < end_) ::lseek(fd_, -static_cast<off_t>(end_ - next_), SEEK_CUR);
}

std::size_t RedirectedInput::read(std::span<std::uint8_t> into) {
    if (into.empty()) return 0;
    if (next_ == end_ && !fill()) return 0;
    const std::size_t count = std::min(into.size(), end_ - next_);
    std::copy_n(block_.begin() + static_cast<std::ptrdiff_t>(next_), count, into.begin());
    next_ += count;
    return count;
}

// Waits for the next block; false at the end of the input or when the host cannot read it.
bool RedirectedInput::fill() {
    for (;;) {
        pollfd watched{fd_, POLLIN, 0};
        const int ready = ::poll(&watched, 1, powerCheckMs);
        if (interrupts_.poweredOff()) throw PoweredOff{};
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        const ssize_t count = ::read(fd_, block_.data(), block_.size());
        if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        next_ = 0;
        end_ = count > 0 ? static_cast<std::size_t>(count) : 0;
        return count > 0;
    }
}

}  // namespace pc

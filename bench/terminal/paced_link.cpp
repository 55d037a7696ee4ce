/*
 * Releases queued bytes at a steady rate by turning the time since the last delivery into byte
 * credit and spending it on the front of the queue.
 */
#include "bench/terminal/paced_link.h"

#include <algorithm>

namespace bench {

void PacedLink::send(std::string_view bytes, Clock::time_point now) {
    // An idle line saves nothing up: its rate starts again with the first byte queued.
    if (queue_.empty()) {
        credit_ = 0;
        last_ = now;
    }
    queue_.insert(queue_.end(), bytes.begin(), bytes.end());
}

std::string PacedLink::deliver(Clock::time_point now) {
    std::size_t count = queue_.size();
    if (bytesPerSecond_ > 0) {
        credit_ += bytesPerSecond_ * std::chrono::duration<double>(now - last_).count();
        last_ = now;
        // The cast rounds down and the fraction stays in credit_: 2.5 bytes earned deliver 2 and
        // leave 0.5 for the next call.
        count = std::min(count, static_cast<std::size_t>(credit_));
        credit_ -= static_cast<double>(count);
    }
    std::string bytes(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    if (queue_.empty()) credit_ = 0;
    return bytes;
}

}  // namespace bench

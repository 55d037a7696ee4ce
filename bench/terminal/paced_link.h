#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace bench {

// A line at a fixed rate with the buffering of sshd and TCP in front of it: what the program
// writes is taken at once into an unbounded queue, and delivered from it at the rate. A rate of
// 0 delivers everything at once.
class PacedLink {
  public:
    using Clock = std::chrono::steady_clock;

    explicit PacedLink(double bytesPerSecond) : bytesPerSecond_(bytesPerSecond) {}

    void send(std::string_view bytes, Clock::time_point now);
    // The bytes that have arrived at the far end by now.
    std::string deliver(Clock::time_point now);
    std::size_t queued() const { return queue_.size(); }

  private:
    double bytesPerSecond_;
    std::deque<char> queue_;
    // Bytes the line could have carried since the queue last had some, not yet delivered.
    double credit_ = 0;
    Clock::time_point last_{};
};

}  // namespace bench

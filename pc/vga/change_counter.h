#pragma once

#include <atomic>
#include <cstdint>

namespace pc {

// How many stores may have changed what the display shows. The program's thread, the only
// writer, moves it after each such store; a front end loads it before it scans, and finding it
// where it was at the last scan has nothing new to show. A store that lands during or after a
// scan moves it again, so that the next look scans again. One writer needs no locked
// read-modify-write: a plain load and a release store keep a pixel store cheap, and a reader
// that sees the new count sees everything stored before it.
class ChangeCounter {
  public:
    void note() {
        count_.store(count_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }
    std::uint64_t count() const { return count_.load(std::memory_order_acquire); }

  private:
    std::atomic<std::uint64_t> count_{0};
};

}  // namespace pc

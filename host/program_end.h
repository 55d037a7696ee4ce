#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace host {

// Set once by the program's thread when the program has ended; the front end on the main
// thread waits on it or looks at it between its own events.
class ProgramEnd {
  public:
    void signal() {
        {
            std::lock_guard lock(lock_);
            ended_ = true;
        }
        changed_.notify_all();
    }
    bool ended() const {
        std::lock_guard lock(lock_);
        return ended_;
    }
    void wait() const {
        std::unique_lock lock(lock_);
        changed_.wait(lock, [this] { return ended_; });
    }
    // Waits at most that long; whether the program has ended.
    template <typename Rep, typename Period>
    bool waitFor(std::chrono::duration<Rep, Period> timeout) const {
        std::unique_lock lock(lock_);
        return changed_.wait_for(lock, timeout, [this] { return ended_; });
    }

  private:
    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    bool ended_ = false;
};

}  // namespace host

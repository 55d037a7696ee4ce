#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace host {

// SIGTERM, SIGINT and SIGHUP from outside end a run through its normal end, as a closed window
// does, rather than killing the process before the snapshot is written. The watch blocks them on
// the calling thread, so that every thread started afterwards inherits the block, and takes them
// on a thread of its own, which calls onFirst for the first of them. A second one ends the
// process at once with the signal's default action, so that an end that hangs can still be cut
// short. A signal that is ignored when the watch starts (nohup, a background job of a shell)
// stays ignored.
//
// Made before the run's other threads start and destroyed after they have ended, on the same
// thread; the destructor puts that thread's signal mask back as it found it.
class EndingSignalWatch {
  public:
    explicit EndingSignalWatch(std::function<void()> onFirst);
    EndingSignalWatch(const EndingSignalWatch&) = delete;
    EndingSignalWatch& operator=(const EndingSignalWatch&) = delete;
    ~EndingSignalWatch();

    // The first signal that came, if one has.
    std::optional<int> caught() const;

  private:
    class Watcher;
    std::unique_ptr<Watcher> watcher_;
};

// The exit status a shell reports for a process that the signal has ended.
constexpr int shellStatusOfSignal(int signal) {
    return 128 + signal;
}

}  // namespace host

#include "host/ending_signal_watch.h"

#include <pthread.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <system_error>
#include <thread>

namespace host {

namespace {

constexpr std::array<int, 3> endingSignals{SIGTERM, SIGINT, SIGHUP};
// What the destructor queues for the watching thread to wake it: one of the signals it waits
// for, told from one sent from outside by its sender (this process) and the value it carries.
constexpr int wakeSignal = SIGTERM;

bool ignored(int signal) {
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
}

// The second signal: the process ends as the signal's default action ends it, which is what
// the shell that sent it expects to see.
[[noreturn]] void endWith(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    // Not reached: the signal, unblocked on this thread, ends the process on its return.
    ::_exit(shellStatusOfSignal(signal));
}

}  // namespace

class EndingSignalWatch::Watcher {
  public:
    explicit Watcher(std::function<void()> onFirst) : onFirst_(std::move(onFirst)) {
        sigemptyset(&waited_);
        sigemptyset(&watched_);
        for (const int signal : endingSignals) {
            // All three are waited for, an ignored one too, so that the wake always arrives.
            sigaddset(&waited_, signal);
            if (!ignored(signal)) sigaddset(&watched_, signal);
        }
        const int failed = ::pthread_sigmask(SIG_BLOCK, &waited_, &previousMask_);
        if (failed != 0)
            throw std::system_error(failed, std::generic_category(), "pthread_sigmask");
        try {
            thread_ = std::thread([this] { watch(); });
        } catch (...) {
            ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
            throw;
        }
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // A signal sent meanwhile stays pending until the mask is put back, and then has its
    // default action: the run is over.
    ~Watcher() {
        stopping_.store(true, std::memory_order_release);
        sigval token{};
        token.sival_ptr = this;
        ::pthread_sigqueue(thread_.native_handle(), wakeSignal, token);
        thread_.join();
        ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    }

    std::optional<int> caught() const {
        const int signal = caught_.load(std::memory_order_acquire);
        if (signal == 0) return std::nullopt;
        return signal;
    }

  private:
    void watch() {
        for (;;) {
            siginfo_t info{};
            const int signal = ::sigwaitinfo(&waited_, &info);
            if (signal < 0) continue;
            if (isWake(info)) return;
            if (sigismember(&watched_, signal) != 1) continue;
            if (caught_.load(std::memory_order_relaxed) != 0) endWith(signal);
            caught_.store(signal, std::memory_order_release);
            onFirst_();
        }
    }

    bool isWake(const siginfo_t& info) const {
        return stopping_.load(std::memory_order_acquire) && info.si_signo == wakeSignal &&
               info.si_code == SI_QUEUE && info.si_pid == ::getpid() &&
               info.si_value.sival_ptr == this;
    }

    std::function<void()> onFirst_;
    sigset_t waited_{};
    sigset_t watched_{};
    sigset_t previousMask_{};
    std::atomic<int> caught_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

EndingSignalWatch::EndingSignalWatch(std::function<void()> onFirst)
    : watcher_(std::make_unique<Watcher>(std::move(onFirst))) {}

EndingSignalWatch::~EndingSignalWatch() = default;

std::optional<int> EndingSignalWatch::caught() const {
    return watcher_->caught();
}

}  // namespace host

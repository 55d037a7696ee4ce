#include "host/front_end.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

// An environment variable unset for the test and put back after.
class VariableUnset {
  public:
    explicit VariableUnset(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
        ::unsetenv(name);
    }
    VariableUnset(const VariableUnset&) = delete;
    VariableUnset& operator=(const VariableUnset&) = delete;
    ~VariableUnset() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
    }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

constexpr std::array endingSignals{SIGTERM, SIGINT, SIGHUP};

std::array<bool, endingSignals.size()> blockedHere() {
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    std::array<bool, endingSignals.size()> blocked{};
    for (std::size_t n = 0; n < endingSignals.size(); ++n) {
        blocked[n] = sigismember(&mask, endingSignals[n]) == 1;
    }
    return blocked;
}

// The window's signals are watched from before it opens; one that does not open leaves them
// unwatched and the mask as it was, for the terminal that the automatic choice tries next.
// An unseen run is watched, with the signals blocked on the thread that opened it.
TEST(FrontEndChoiceThreads, SignalsWatchedForTheWindowAndUnseenOnly) {
    const VariableUnset noX("DISPLAY");
    const VariableUnset noWayland("WAYLAND_DISPLAY");
    const auto machine = std::make_unique<pc::Machine>();
    const auto before = blockedHere();
    std::optional<host::EndingSignalWatch> signals;

    EXPECT_THROW(host::openFrontEnd(host::VideoChoice::window, *machine, {}, signals),
                 host::FrontEndUnavailable);
    EXPECT_FALSE(signals.has_value());
    EXPECT_EQ(blockedHere(), before);

    const auto unseen = host::openFrontEnd(host::VideoChoice::none, *machine, {}, signals);
    EXPECT_FALSE(unseen->showsScreen());
    EXPECT_TRUE(signals.has_value());
    EXPECT_EQ(blockedHere(), (std::array{true, true, true}));
    signals.reset();
    EXPECT_EQ(blockedHere(), before);
}

}  // namespace

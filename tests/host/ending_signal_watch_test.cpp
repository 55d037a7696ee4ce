#include "host/ending_signal_watch.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <optional>

#include "tests/support/eventually.h"

namespace {

// Waits until the watch has caught a signal, or the patience is spent.
std::optional<int> awaitCaught(const host::EndingSignalWatch& watch) {
    testsupport::eventually([&watch] { return watch.caught().has_value(); });
    return watch.caught();
}

bool blockedHere(int signal) {
    sigset_t mask;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    return sigismember(&mask, signal) == 1;
}

// An ignored signal (nohup's SIGHUP) stays ignored: the SIGTERM sent after it is the first
// one caught. The first is told once, and the mask is as it was after the watch.
TEST(EndingSignalWatchThreads, IgnoredSignalStaysIgnoredAndFirstIsToldOnce) {
    struct sigaction before {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGHUP, &ignore, &before);
    std::atomic<int> told{0};
    {
        const host::EndingSignalWatch watch([&told] { ++told; });
        EXPECT_TRUE(blockedHere(SIGTERM));
        ::kill(::getpid(), SIGHUP);
        ::kill(::getpid(), SIGTERM);
        EXPECT_EQ(awaitCaught(watch), SIGTERM);
    }
    ::sigaction(SIGHUP, &before, nullptr);
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(blockedHere(SIGTERM));
    EXPECT_FALSE(blockedHere(SIGINT));
}

// A watch that catches nothing ends with its owner and leaves no signal behind.
TEST(EndingSignalWatchThreads, EndsWithoutASignal) {
    std::optional<host::EndingSignalWatch> watch;
    watch.emplace([] { ADD_FAILURE() << "no signal was sent"; });
    EXPECT_FALSE(watch->caught());
    watch.reset();
    sigset_t pending;
    sigpending(&pending);
    EXPECT_NE(sigismember(&pending, SIGTERM), 1);
}

// While the run ends after the first signal, a second ends the process as its default action.
TEST(EndingSignalWatchThreads, SecondSignalEndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const host::EndingSignalWatch watch([] {});
            ::kill(::getpid(), SIGINT);
            if (awaitCaught(watch) != SIGINT) ::_exit(1);
            ::kill(::getpid(), SIGHUP);
            // Nothing here ends the process: only the signal's default action can.
            testsupport::eventually([] { return false; });
            ::_exit(2);
        },
        testing::KilledBySignal(SIGHUP), "");
}

}  // namespace

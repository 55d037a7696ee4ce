/*
 * Pins the moments at which the blink phase flips, counted from the clock's epoch.
 */
#include "host/blink_phase.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

TEST(BlinkPhase, ChangesEverySixteenFramesOfSeventyHertz) {
    const std::chrono::steady_clock::time_point origin{};
    EXPECT_EQ(host::blinkPhaseAt(origin), pc::BlinkPhase::shown);
    // 16 / 70 s is 228.57 ms and 32 / 70 s is 457.14 ms, so each pair of times straddles one
    // change.
    EXPECT_EQ(host::blinkPhaseAt(origin + 228ms), pc::BlinkPhase::shown);
    EXPECT_EQ(host::blinkPhaseAt(origin + 229ms), pc::BlinkPhase::hidden);
    EXPECT_EQ(host::blinkPhaseAt(origin + 457ms), pc::BlinkPhase::hidden);
    EXPECT_EQ(host::blinkPhaseAt(origin + 458ms), pc::BlinkPhase::shown);
}

}  // namespace

/*
 * Follows the levels that PaletteAnimation loads into the palette registers. A Gradient joins the
 * animation to a recording display and a scripted random source; each test calls loadGradient and
 * reads the entries back. A gradient draws one start level each for red, green and blue, in that
 * order, then moves every component by one before each register it loads, turning at 62 and at 9.
 */
#include "core/palette/palette_animation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/flow/viewer_profile.h"
#include "recording_display.h"

namespace core {
namespace {

using testing::RecordingDisplay;
using Entry = RecordingDisplay::PaletteEntry;

// Hands out the given numbers in turn, and counts how many were taken.
class FixedRandom {
  public:
    explicit FixedRandom(std::vector<float> numbers) : numbers_(std::move(numbers)) {}
    RandomSource source() {
        // Wraps round when the numbers run out, so a single number can serve all three components;
        // an empty list would divide by zero. The function holds this object's address, so the
        // object must stay where it is while the source is in use.
        return [this] { return numbers_.at(taken_++ % numbers_.size()); };
    }
    std::size_t taken() const { return taken_; }

  private:
    std::vector<float> numbers_;
    std::size_t taken_ = 0;
};

constexpr StartLevels feru3Levels{.base = feru3Profile.paletteBase,
                                  .range = feru3Profile.paletteRange};
// With range 40: r = 0 starts at 20, r = 1/2 at 40, r = 63/64 at 59.
constexpr float startAt20 = 0.0F;
constexpr float startAt40 = 0.5F;
// 63/64 of 40 is 39.375, and the fraction is dropped: 20 + 39 = 59.
constexpr float startAt59 = 63.0F / 64.0F;

struct Gradient {
    RecordingDisplay display;
    FixedRandom random;
    // Declared last because it is built from the other two: members are constructed in the order
    // of their declaration.
    PaletteAnimation animation;

    Gradient(std::vector<float> numbers, StartLevels levels = feru3Levels)
        : random(std::move(numbers)), animation(display, levels, random.source()) {}
};

TEST(PaletteAnimation, OneIndexSpanLoadsOneRegisterOneLevelAboveTheStart) {
    Gradient gradient({startAt20, startAt40, startAt59});
    gradient.animation.loadGradient(ColourSpan{.low = 7, .high = 7});
    EXPECT_EQ(gradient.display.entries, (std::vector<Entry>{{7, 21, 41, 60}}));
}

// From a start of 59 the first register gets 60. The turning level 62 is loaded once, not twice,
// before the way down.
TEST(PaletteAnimation, ComponentClimbsTo62AndTurns) {
    Gradient gradient({startAt59, startAt20, startAt40});
    gradient.animation.loadGradient(ColourSpan{.low = 1, .high = 6});
    std::vector<std::int16_t> reds;
    for (const Entry& entry : gradient.display.entries) reds.push_back(entry.red);
    EXPECT_EQ(reds, (std::vector<std::int16_t>{60, 61, 62, 61, 60, 59}));
}

TEST(PaletteAnimation, FullSpanLoadsRegisters1To255InOrderAsTriangleWaves) {
    Gradient gradient({startAt59, 0.25F, startAt20});
    gradient.animation.loadGradient(everyIndexButZero);
    const std::vector<Entry>& entries = gradient.display.entries;
    ASSERT_EQ(entries.size(), 255U);
    // 63 and 0 lie outside the levels allowed, so the first entry replaces both.
    std::int16_t lowestRed = 63;
    std::int16_t highestRed = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        EXPECT_EQ(entry.index, static_cast<std::int16_t>(i + 1));
        for (const std::int16_t level : {entry.red, entry.green, entry.blue}) {
            EXPECT_GE(level, 9);
            EXPECT_LE(level, 62);
        }
        if (i > 0) {
            const Entry& before = entries[i - 1];
            EXPECT_EQ(std::abs(entry.red - before.red), 1) << "index " << entry.index;
            EXPECT_EQ(std::abs(entry.green - before.green), 1) << "index " << entry.index;
            EXPECT_EQ(std::abs(entry.blue - before.blue), 1) << "index " << entry.index;
        }
        lowestRed = std::min(lowestRed, entry.red);
        highestRed = std::max(highestRed, entry.red);
    }
    // Both turns are reached: from 59 up to 62, down to 9 and back up, a period
    // of 106.
    EXPECT_EQ(highestRed, 62);
    EXPECT_EQ(lowestRed, 9);
    // Register 3 holds the first 62; 53 steps down, at register 56 and so entry 55, red is 9.
    EXPECT_EQ(entries[3 + 53 - 1].red, 9);
    EXPECT_EQ(entries[106].red, entries[0].red);
}

TEST(PaletteAnimation, NegativeIndexesArePassedAsTheyAre) {
    Gradient gradient({startAt40});
    gradient.animation.loadGradient(ColourSpan{.low = -3, .high = 1});
    std::vector<std::int16_t> indexes;
    for (const Entry& entry : gradient.display.entries) indexes.push_back(entry.index);
    EXPECT_EQ(indexes, (std::vector<std::int16_t>{-3, -2, -1, 0, 1}));
}

// The three draws do not depend on the span, so even an empty one moves the random source on by
// three.
TEST(PaletteAnimation, EmptySpanLoadsNothingButDrawsItsStartLevels) {
    Gradient gradient({startAt40});
    gradient.animation.loadGradient(emptySpan);
    EXPECT_TRUE(gradient.display.entries.empty());
    EXPECT_EQ(gradient.random.taken(), 3U);
}

TEST(PaletteAnimation, EveryGradientStartsAfresh) {
    // The first gradient takes the first three numbers and the second the rest, so its red begins
    // at 60 rather than going on from 22.
    Gradient gradient({startAt20, startAt20, startAt20, startAt59, startAt59, startAt59});
    gradient.animation.loadGradient(ColourSpan{.low = 1, .high = 2});
    gradient.animation.loadGradient(ColourSpan{.low = 1, .high = 2});
    EXPECT_EQ(
        gradient.display.entries,
        (std::vector<Entry>{{1, 21, 21, 21}, {2, 22, 22, 22}, {1, 60, 60, 60}, {2, 61, 61, 61}}));
}

struct StartCase {
    StartLevels levels;
    float random;
    std::int16_t firstLevel;  // the start level plus one
};

class PaletteStartLevels : public ::testing::TestWithParam<StartCase> {};

TEST_P(PaletteStartLevels, ProfileSpreadsTheStart) {
    // One number is enough, as the source repeats it for each component; only red is checked.
    Gradient gradient({GetParam().random}, GetParam().levels);
    gradient.animation.loadGradient(ColourSpan{.low = 1, .high = 1});
    ASSERT_EQ(gradient.display.entries.size(), 1U);
    EXPECT_EQ(gradient.display.entries[0].red, GetParam().firstLevel);
}

constexpr StartLevels feru2Levels{.base = feru2Profile.paletteBase,
                                  .range = feru2Profile.paletteRange};
// This is 1 - 2^-24, the largest float below 1. It must still give a start level of 59 in both
// profiles, not 60.
constexpr float largestRandom = 1.0F - 1.0F / 16777216.0F;

INSTANTIATE_TEST_SUITE_P(Profiles, PaletteStartLevels,
                         ::testing::Values(StartCase{feru3Levels, 0.0F, 21},
                                           StartCase{feru3Levels, largestRandom, 60},
                                           StartCase{feru2Levels, 0.0F, 11},
                                           StartCase{feru2Levels, largestRandom, 60}));

}  // namespace
}  // namespace core

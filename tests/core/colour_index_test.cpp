#include "core/passes/colour_index.h"

#include <gtest/gtest.h>

namespace core {
namespace {

struct IndexCase {
    std::int16_t lowest;
    ColourStep step;
    std::int16_t altitude;
    std::int16_t colour;
};

class ColourIndexTest : public ::testing::TestWithParam<IndexCase> {};

TEST_P(ColourIndexTest, AltitudeGivesIndex) {
    const IndexCase& c = GetParam();
    ColourSpan span = emptySpan;
    EXPECT_EQ(colourIndex(c.altitude, c.lowest, c.step, span), c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Quantisation, ColourIndexTest,
    ::testing::Values(
        // lowest step altitude colour
        IndexCase{0, 20, 20, 255}, IndexCase{0, 20, 40, 254},
        // Halfway quotients go to the even neighbour: −0.5 → 0, −1.5 and −2.5 →
        // −2.
        IndexCase{0, 20, 10, 254}, IndexCase{0, 20, 30, 254}, IndexCase{0, 20, 50, 254},
        IndexCase{0, 20, 60, 253}, IndexCase{0, 20, 5100, 1}, IndexCase{0, 20, 0, 0},
        // At a non-zero lowest altitude.
        IndexCase{3000, 40, 3000, 254}, IndexCase{-500, 20, -500, 254},
        // Zero is colour 0 whatever the lowest altitude is.
        IndexCase{-500, 20, 0, 0},
        // A span wider than 255 steps runs below index 0.
        IndexCase{0, 80, 20640, -2}, IndexCase{0, 80, 20720, -3},
        // The 16-bit difference wraps: −32768 − 32767 is 1, a quotient of 0.05.
        IndexCase{-32768, 20, 32767, 254}));

TEST(ColourSpanOfIndexes, GrowsToEveryIndexDrawn) {
    ColourSpan span = emptySpan;
    colourIndex(40, 0, 20, span);  // 254
    EXPECT_EQ(span, (ColourSpan{.low = 254, .high = 254}));
    colourIndex(20, 0, 20, span);   // 255
    colourIndex(100, 0, 20, span);  // 251
    EXPECT_EQ(span, (ColourSpan{.low = 251, .high = 255}));
}

TEST(ColourSpanOfIndexes, ZeroRaisesHighButNeverLowersLow) {
    // Its low above 0 and its high below, so that the zero's colour 0 could move either end.
    ColourSpan span{.low = 1, .high = -3};
    colourIndex(0, -100, 20, span);
    EXPECT_EQ(span, (ColourSpan{.low = 1, .high = 0}));
}

TEST(ColourSpanOfIndexes, NegativeIndexesLowerLow) {
    ColourSpan span = emptySpan;
    colourIndex(20720, 0, 80, span);
    EXPECT_EQ(span, (ColourSpan{.low = -3, .high = 0}));
}

}  // namespace
}  // namespace core

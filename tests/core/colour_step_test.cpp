/*
 * Checks which colour step chooseColourStep picks for a range of altitudes, one table row a case.
 * A step serves spans up to 255 times itself, so rows sit at and just past the limits 5100, 10200
 * and 15300.
 */
#include "core/passes/colour_step.h"

#include <gtest/gtest.h>

namespace core {
namespace {

struct StepCase {
    std::int16_t lowest;
    std::int16_t highest;
    ColourStep step;
};

class ColourStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(ColourStepTest, SpanPicksTheStepThatFitsIn255Indexes) {
    const StepCase& c = GetParam();
    EXPECT_EQ(chooseColourStep(AltitudeRange{.lowest = c.lowest, .highest = c.highest}), c.step);
}

// Beyond 15300 the step stays 80 even when 255 indexes are too few: -10000 to 20000 is 375 steps.
INSTANTIATE_TEST_SUITE_P(Bands, ColourStepTest,
                         ::testing::Values(
                             // lowest  highest  step
                             StepCase{0, 5100, 20}, StepCase{0, 5101, 40}, StepCase{100, 10300, 40},
                             StepCase{0, 10201, 60}, StepCase{0, 15300, 60}, StepCase{0, 15301, 80},
                             StepCase{-10000, 20000, 80},
                             // Nothing was read: the start values give a negative span.
                             StepCase{25000, 0, 20}, StepCase{50, 10, 20},
                             // The 16-bit difference wraps: 32767 − (−32768) is −1.
                             StepCase{-32768, 32767, 20}));

}  // namespace
}  // namespace core

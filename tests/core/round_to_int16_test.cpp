/*
 * Checks core::roundToInt16 with one table of results and one of values that must raise an
 * overflow. The range is judged after rounding, so some fractions just outside it still fit.
 */
#include "core/tiles/round_to_int16.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using errors::ErrorNumber;
using errors::RunTimeError;

struct Rounding {
    double value;
    std::int16_t rounded;
};

TEST(RoundToInt16, RoundsToNearestWithTiesToEven) {
    // On a tie the even neighbour wins: 2.5 gives 2 and 3.5 gives 4. That is why -32768.5 is
    // accepted, as it rounds to -32768.
    const Rounding cases[] = {
        {2.5, 2},         {3.5, 4},         {-2.5, -2},         {0.5, 0},
        {-0.5, 0},        {1.5, 2},         {0.49999999999, 0}, {2.5000001, 3},
        {-2.5000001, -3}, {32767.4, 32767}, {-32768.5, -32768}, {-32767.5, -32768},
        {32766.5, 32766}, {-0.0, 0},        {-32768.0, -32768}, {1e-300, 0},
    };
    for (const Rounding& c : cases) {
        EXPECT_EQ(core::roundToInt16(c.value), c.rounded) << c.value;
    }
}

TEST(RoundToInt16, OutsideTheRangeAfterRoundingIsOverflowAtTheCallersPlace) {
    // At the upper end the tie goes the other way: the even neighbour of 32767.5 is 32768, which
    // overflows. Infinities and NaN must raise the same error.
    const double cases[] = {32767.5,
                            -32768.5000001,
                            32768.0,
                            -32769.0,
                            1e10,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    for (const double value : cases) {
        const errors::Where here = errors::Where::current();
        try {
            core::roundToInt16(value, here);
            ADD_FAILURE() << value << " was converted";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::overflow) << value;
            EXPECT_EQ(error.site(), errors::CallSite::of(here)) << value;
        }
    }
}

}  // namespace

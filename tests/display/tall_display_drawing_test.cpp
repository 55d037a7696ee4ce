/*
 * Draws lines and boxes through the display and reads them back from the machine's scanout, so a
 * test judges what the screen shows. The fixture has entered the graphics mode and emptied the
 * picture before each test body runs. A pixel counts as drawn when its index is not 0, so the
 * shapes compared by pixel set need a non-zero foreground. The last test looks at the plane mask
 * that a draw leaves behind, since a finished picture cannot show the order of the writes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "display/tall_display.h"
#include "tests/display/tall_display_test_support.h"

namespace {

using display::TallColours;
using tall_test::PixelSet;
using tall_test::TallGraphicsTest;

struct LineCase {
    const char* name;
    std::int16_t x1, y1, x2, y2;
    // A set, so a reversed case can list the same pixels as the forward one: the direction must
    // not change the result.
    PixelSet pixels;
};

TEST_F(TallGraphicsTest, DrawLineCoversBothEndsAndTheNearestPixelsBetween) {
    // Nearest pixel, worked for "shallow": y rises 3 over 7 steps, so x = 3 lies at 1.43 and keeps
    // y = 1, while x = 4 lies at 1.86 and takes y = 2.
    const LineCase cases[] = {
        {"horizontal", 5, 7, 9, 7, {{5, 7}, {6, 7}, {7, 7}, {8, 7}, {9, 7}}},
        {"horizontal reversed", 9, 7, 5, 7, {{5, 7}, {6, 7}, {7, 7}, {8, 7}, {9, 7}}},
        {"vertical", 358, 476, 358, 479, {{358, 476}, {358, 477}, {358, 478}, {358, 479}}},
        {"vertical reversed", 358, 479, 358, 476, {{358, 476}, {358, 477}, {358, 478}, {358, 479}}},
        {"one point", 3, 3, 3, 3, {{3, 3}}},
        {"shallow", 2, 1, 9, 4, {{2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}}},
        {"shallow reversed",
         9,
         4,
         2,
         1,
         {{2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 3}, {7, 3}, {8, 4}, {9, 4}}},
        {"shallow rising",
         2,
         4,
         9,
         1,
         {{2, 4}, {3, 4}, {4, 3}, {5, 3}, {6, 2}, {7, 2}, {8, 1}, {9, 1}}},
        {"steep", 5, 10, 7, 15, {{5, 10}, {5, 11}, {6, 12}, {6, 13}, {7, 14}, {7, 15}}},
        {"steep reversed", 7, 15, 5, 10, {{5, 10}, {5, 11}, {6, 12}, {6, 13}, {7, 14}, {7, 15}}},
        {"diagonal", 100, 200, 96, 196, {{96, 196}, {97, 197}, {98, 198}, {99, 199}, {100, 200}}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        display.clear();
        display.setColours(9, 4);
        display.drawLine(c.x1, c.y1, c.x2, c.y2);

        EXPECT_EQ(drawnPixels(), c.pixels);
        for (const auto& [x, y] : c.pixels) ASSERT_EQ(picture().at(x, y), 9);
        EXPECT_EQ(display.getColours(), (TallColours{9, 4}));
    }
}

TEST_F(TallGraphicsTest, DrawBoxOutlinesWithFill0AndFillsOtherwise) {
    display.setColours(12, 0);
    display.drawBox(10, 20, 13, 23, 0);
    EXPECT_EQ(drawnPixels(), (PixelSet{{10, 20},
                                       {11, 20},
                                       {12, 20},
                                       {13, 20},
                                       {10, 21},
                                       {13, 21},
                                       {10, 22},
                                       {13, 22},
                                       {10, 23},
                                       {11, 23},
                                       {12, 23},
                                       {13, 23}}));

    // The filled square contains the outline, so pixels left from the first box would hide gaps in
    // the second.
    display.clear();
    // The corners come in reverse order, and a negative fill still counts as a fill.
    display.drawBox(13, 23, 10, 20, -1);
    PixelSet filled;
    for (int x = 10; x <= 13; ++x) {
        for (int y = 20; y <= 23; ++y) filled.insert({x, y});
    }
    EXPECT_EQ(drawnPixels(), filled);
}

// The Map Mask stays at the plane of the last pixel written, which tells the orders apart:
// the outline ends with its right side at x2, the fill with its column at the smaller x.
TEST_F(TallGraphicsTest, DrawBoxEndsWithTheRightSideOrTheLeftmostColumn) {
    // 10 % 4 is plane 2, mask 4; ending at x = 13 would leave plane 1, mask 2.
    display.drawBox(13, 5, 10, 8, 0);
    EXPECT_EQ(mapMask(), 1 << (10 % 4));

    display.drawBox(10, 5, 13, 8, 1);
    EXPECT_EQ(mapMask(), 1 << (10 % 4));
}

}  // namespace

/*
 * Checks how a 4:3 picture is placed inside a window and how large the window is when it first
 * opens.
 */
#include "host/window/window_layout.h"

#include <gtest/gtest.h>

namespace {

using host::Area;

// At 1920 x 1080 the height limits: 1080 * 4 / 3 = 1440 wide, leaving (1920 - 1440) / 2 = 240 on
// the left. Fractions are dropped.
TEST(WindowLayout, TheMonitorPictureIsTheLargestCentredFourByThreeArea) {
    struct Case {
        int width;
        int height;
        Area area;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},       {1024, 768, {0, 0, 1024, 768}},
        {1920, 1080, {240, 0, 1440, 1080}},  // Black bars left and right.
        {800, 900, {0, 150, 800, 600}},      // Black bars above and below.
        {641, 480, {0, 0, 640, 480}},       {1, 1, {0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::monitorArea(c.width, c.height), c.area) << c.width << " x " << c.height;
    }
}

// For 1920 x 1050, twice 480 fits but three times does not; too little room still gives 640 x 480.
TEST(WindowLayout, TheFirstSizeIsAWholeMultipleOfTheVgaPictureThatFits) {
    EXPECT_EQ(host::initialWindowSize(1024, 740), (Area{0, 0, 640, 480}));
    EXPECT_EQ(host::initialWindowSize(1920, 1050), (Area{0, 0, 1280, 960}));
    EXPECT_EQ(host::initialWindowSize(3840, 2100), (Area{0, 0, 2560, 1920}));
    EXPECT_EQ(host::initialWindowSize(800, 400), (Area{0, 0, 640, 480}));
    EXPECT_EQ(host::initialWindowSize(0, 0), (Area{0, 0, 640, 480}));
}

}  // namespace

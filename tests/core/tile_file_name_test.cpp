/*
 * Tabulates the names that core::tileFileName builds from a tile's latitude and longitude.
 */
#include "core/tiles/tile_file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Name {
    core::TileKey key;
    std::string name;
};

// The zeros depend on the value, not its width: -1 and -100 are both below 10, so each gets two.
// Latitude is not padded: 7 and 120 give 7120.
TEST(TileFileName, LongitudesBelow10And100GetAZeroEach) {
    const Name cases[] = {
        {{30, 91}, "30091.30S"},
        {{30, 89}, "30089.30S"},
        {{30, 5}, "30005.30S"},
        {{7, 120}, "7120.30S"},
        {{0, 0}, "0000.30S"},
        {{-5, 3}, "-5003.30S"},
        {{2, -1}, "200-1.30S"},
        {{31, -45}, "3100-45.30S"},
        {{30, 10}, "30010.30S"},
        {{30, 100}, "30100.30S"},
        {{100, -10}, "10000-10.30S"},
        {{100, -100}, "10000-100.30S"},
        {{-32768, -32768}, "-3276800-32768.30S"},
        {{32767, 32767}, "3276732767.30S"},
    };
    for (const Name& c : cases) {
        EXPECT_EQ(core::tileFileName(c.key), c.name) << c.key.latitude << ", " << c.key.longitude;
    }
}

}  // namespace

#include "core/flow/tile_name.h"

#include <gtest/gtest.h>

#include <string_view>

namespace core {
namespace {

struct NameCase {
    std::string_view name;
    std::int16_t latitude;
    std::int16_t longitude;
};

class NamedTileTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NamedTileTest, FirstTwoCharactersLatitudeNextThreeLongitude) {
    const TileKey key = namedTile(GetParam().name);
    EXPECT_EQ(key.latitude, GetParam().latitude);
    EXPECT_EQ(key.longitude, GetParam().longitude);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NamedTileTest,
    ::testing::Values(NameCase{"30091.30S", 30, 91}, NameCase{"30090.30S", 30, 90},
                      // A leading tab stays in the name: the latitude is the digit after it.
                      NameCase{"\t3091.30S", 3, 91},
                      // A letter ends a number early; letters first give 0.
                      NameCase{"3A091.30S", 3, 91}, NameCase{"AB091.30S", 0, 91},
                      NameCase{"30A91.30S", 30, 0}, NameCase{"-5003.30S", -5, 3},
                      NameCase{"200-1.30S", 20, 0}, NameCase{"31-45.30S", 31, -45}));

}  // namespace
}  // namespace core

/*
 * Checks what a fetch works out before it downloads: which one-degree tiles an area needs, how the
 * base address is tidied or refused, and the address of each degree's file. The tiles and the base
 * addresses are tables of input and expected result. Refusals are checked by the exception, a
 * ToolError for an area that cannot be shown and a UsageError for an address.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tools/relief_tiles/fetch_address.h"
#include "tools/relief_tiles/fetch_degrees.h"
#include "tools/relief_tiles/tool_error.h"

namespace {

using relief::GeoBounds;
using relief::TileNaming;

// Reduces each tile to latitude and longitude, in the order areaTiles gives them. The vectors are
// compared in order, so the rows list south to north and, within that, west to east.
std::vector<std::pair<int, int>> degreesOf(const GeoBounds& area, TileNaming naming = {}) {
    std::vector<std::pair<int, int>> degrees;
    for (const relief::TileSite& tile : relief::areaTiles(area, naming)) {
        degrees.emplace_back(tile.latitude, tile.longitude);
    }
    return degrees;
}

struct AreaCase {
    const char* name;
    GeoBounds area;
    TileNaming naming;
    std::vector<std::pair<int, int>> degrees;
};

class AreaDegrees : public testing::TestWithParam<AreaCase> {};

// The tiles an import over the area plans: those with a cell centre inside it, in the data set's
// round of longitudes whichever round the area is given in.
TEST_P(AreaDegrees, AreThoseWithACellCentreInside) {
    const AreaCase& c = GetParam();
    EXPECT_EQ(degreesOf(c.area, c.naming), c.degrees);
}

constexpr TileNaming eastNumbers{relief::LongitudeNumbers::east,
                                 relief::LatitudeNumbers::signedDegrees};

INSTANTIATE_TEST_SUITE_P(
    Fetch, AreaDegrees,
    testing::Values(
        AreaCase{"whole_degrees",
                 {46, 8, 48, 11},
                 {},
                 {{46, 8}, {46, 9}, {46, 10}, {47, 8}, {47, 9}, {47, 10}}},
        // An edge within half a cell of a degree's reaches none of its centres.
        AreaCase{"edges_short_of_a_centre", {45.999, 7.999, 46.005, 8.5}, {}, {{46, 8}}},
        AreaCase{
            "parts_of_degrees", {-0.5, -0.5, 0.5, 0.5}, {}, {{-1, -1}, {-1, 0}, {0, -1}, {0, 0}}},
        AreaCase{"east_round", {46, 238, 47, 240}, eastNumbers, {{46, -122}, {46, -121}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Fetch, AreaOfTilesNoViewerNamesIsRefusedWithTheNumberingThatWould) {
    try {
        // Two degrees by three make the 6 tiles. Their signed longitudes, -122 to -120, lie below
        // -101; numbered eastward they are 238 to 240 and fit.
        relief::areaTiles({46, -122, 48, -119}, {});
        FAIL() << "no error";
    } catch (const relief::ToolError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "6 of the 6 tiles in the area cannot be shown: a viewer's block name reaches "
                  "latitude numbers -9 to 102 and longitude numbers -101 to 999; --longitudes "
                  "east names them all so that it does");
    }
}

struct AddressCase {
    const char* given;
    const char* checked;
};

class BaseAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(BaseAddress, IsKeptOrPercentEncoded) {
    EXPECT_EQ(relief::checkedBaseAddress(GetParam().given), GetParam().checked);
}

// All slashes at the end go, not just one. In "%zz" no hexadecimal digits follow, so the % itself
// becomes %25, and the two bytes of the accented letter are encoded one by one.
INSTANTIATE_TEST_SUITE_P(
    Fetch, BaseAddress,
    testing::Values(AddressCase{"https://copernicus-dem-90m.s3.amazonaws.com/",
                                "https://copernicus-dem-90m.s3.amazonaws.com"},
                    AddressCase{"http://127.0.0.1:8080/a//", "http://127.0.0.1:8080/a"},
                    // An encoding given stays; a lone % and what no address holds are encoded.
                    AddressCase{"http://h/a%20b/c d/%zz/\xC3\xA9",
                                "http://h/a%20b/c%20d/%25zz/%C3%A9"}));

// The scheme must stand at the very start and in small letters.
TEST(Fetch, AddressesRefused) {
    for (const char* given : {"ftp://h/a", "HTTP://h", "/vsicurl/http://h", "./http://h",
                              "http://h/a#b", "http://h/a?b", "http://h/a\nb", "http://"}) {
        EXPECT_THROW(relief::checkedBaseAddress(given), relief::UsageError) << given;
    }
}

// The sign becomes a letter, with 0 counted as N, and the number is padded to two digits for
// latitude and three for longitude. The name occurs twice, as folder and as file.
TEST(Fetch, FileAddressesAreTheBucketsNames) {
    EXPECT_EQ(relief::copernicusFileAddress("http://h", 46, 9),
              "http://h/Copernicus_DSM_COG_30_N46_00_E009_00_DEM/"
              "Copernicus_DSM_COG_30_N46_00_E009_00_DEM.tif");
    EXPECT_EQ(relief::copernicusFileAddress("http://h", -33, -71),
              "http://h/Copernicus_DSM_COG_30_S33_00_W071_00_DEM/"
              "Copernicus_DSM_COG_30_S33_00_W071_00_DEM.tif");
    EXPECT_EQ(relief::copernicusFileAddress("http://h", 0, -180),
              "http://h/Copernicus_DSM_COG_30_N00_00_W180_00_DEM/"
              "Copernicus_DSM_COG_30_N00_00_W180_00_DEM.tif");
}

}  // namespace

// The plan's tiles where a source holds only a few of a tile's cell centres, none of them the
// tile's middle or on its ring: the plan must still find them, and only them.

#include "tools/relief_tiles/tile_plan.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "tools/relief_tiles/raster_source.h"
#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tool_error.h"

namespace {

using KeySet = std::set<std::pair<int, int>>;
using relief::cellDegrees;

// Degrees K cells (of the tiles' grid) from a whole DEGREE.
constexpr double at(int degree, double k) {
    return degree + k * cellDegrees;
}

struct PlanCase {
    const char* name;
    // The source's edges in degrees on WGS 84, as 2 x 2 cells.
    relief::GeoBounds extent;
    std::optional<relief::GeoBounds> area;
    KeySet tiles;  // none: refused, for the reason below
};

constexpr const char* noCentre = "the source holds no tile's cell centre";
constexpr const char* areaMisses = "the area misses the source";

void PrintTo(const PlanCase& c, std::ostream* out) {
    *out << c.name;
}

// A source as GDAL opens it from text: a VRT of 2 x 2 cells, never read.
std::string source(const PlanCase& c) {
    std::array<char, 512> text{};
    std::snprintf(text.data(), text.size(),
                  "<VRTDataset rasterXSize=\"2\" rasterYSize=\"2\"><SRS>EPSG:4326</SRS>"
                  "<GeoTransform>%.17g,%.17g,0,%.17g,0,%.17g</GeoTransform>"
                  "<VRTRasterBand dataType=\"Int16\" band=\"1\"/></VRTDataset>",
                  c.extent.west, (c.extent.east - c.extent.west) / 2, c.extent.north,
                  -(c.extent.north - c.extent.south) / 2);
    return text.data();
}

// A wide area with a gap from 0.2 to 0.5 degrees east: a tile at 0 chooses its columns on
// either side of the gap, but none within it.
constexpr relief::GeoBounds aroundTheGap{-90.0, 0.5, 90.0, 360.2};

const PlanCase cases[] = {
    // Cell centres lie half a cell from the grid's lines.
    {"AroundOneCentreAwayFromTheMiddle",
     {at(45, 30.2), at(7, 84.2), at(45, 30.8), at(7, 84.8)},
     std::nullopt,
     {{45, 7}}},
    {"AroundFourCentresAcrossATilesCorner",
     {at(45, -0.9), at(7, -0.9), at(45, 0.9), at(7, 0.9)},
     std::nullopt,
     {{44, 6}, {44, 7}, {45, 6}, {45, 7}}},
    {"BetweenTwoRowsOfCentres",
     {at(45, 30.6), at(7, 84.2), at(45, 31.4), at(7, 86.8)},
     std::nullopt,
     {}},
    {"BetweenTwoColumnsOfCentres",
     {at(45, 30.2), at(7, 84.6), at(45, 32.8), at(7, 85.4)},
     std::nullopt,
     {}},
    {"OnCentresBesideTheAreasGap",
     {at(10, 40.2), at(0, 12.2), at(10, 40.8), at(0, 12.8)},
     aroundTheGap,
     {{10, 0}}},
    {"OnCentresWithinTheAreasGap",
     {at(10, 40.2), at(0, 40.2), at(10, 40.8), at(0, 40.8)},
     aroundTheGap,
     {}},
};

class EdgePlan : public testing::TestWithParam<PlanCase> {
  protected:
    static void SetUpTestSuite() { GDALAllRegister(); }
};

TEST_P(EdgePlan, HoldsExactlyTheTilesOfTheCentresInside) {
    const PlanCase& c = GetParam();
    const std::string text = source(c);
    const relief::RasterSource opened({&text, 1}, std::nullopt);
    if (c.tiles.empty()) {
        try {
            relief::planTiles(opened, c.area, {});
            ADD_FAILURE() << "planned";
        } catch (const relief::ToolError& error) {
            const std::string line = error.what();
            EXPECT_EQ(line.rfind(c.area ? areaMisses : noCentre, 0), 0u) << line;
        }
        return;
    }
    KeySet planned;
    for (const relief::TileSite& site : relief::planTiles(opened, c.area, {}).tiles) {
        planned.insert({site.key.latitude, site.key.longitude});
    }
    EXPECT_EQ(planned, c.tiles);
}

INSTANTIATE_TEST_SUITE_P(Sources, EdgePlan, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A sheared grid on the south polar stereographic system whose edge runs along the antimeridian
// from the pole: the area of interest that GDAL works out from its corners sends PROJ into a
// recursion without end, which took the whole process down.
TEST(ShearedPolarPlan, IsPlannedAroundThePole) {
    GDALAllRegister();
    const std::string text =
        "<VRTDataset rasterXSize=\"400\" rasterYSize=\"160\"><SRS>EPSG:3031</SRS>"
        "<GeoTransform>0,0,-1000,-1000,-1000,-1000</GeoTransform>"
        "<VRTRasterBand dataType=\"Int16\" band=\"1\"/></VRTDataset>";
    const relief::RasterSource opened({&text, 1}, std::nullopt);
    const relief::TilePlan plan = relief::planTiles(opened, std::nullopt, {});
    ASSERT_FALSE(plan.tiles.empty());
    for (const relief::TileSite& site : plan.tiles) EXPECT_LT(site.latitude, -80);
}

}  // namespace

// What import refuses before it writes anything: sources whose edges lie off the globe, cells
// too fine to resample, VRTs that read files directly, and files that are no files.

#include <cpl_conv.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"
#include "tests/tools/raster_fixture.h"
#include "tools/relief_tiles/import.h"
#include "tools/relief_tiles/plan_limits.h"
#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tool_error.h"

namespace {

namespace fs = std::filesystem;
using relief::Point;
using relief::RawVrt;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

class ImportGuards : public testing::Test {
  protected:
    std::string source(const std::string& name) const { return (sources.path() / name).string(); }

    // The summary line of an import of SOURCE.
    std::string import(const std::string& path, RawVrt rawVrt = RawVrt::refuse) {
        relief::ImportRequest request;
        request.sources = {path};
        request.directory = tiles.path();
        request.rawVrt = rawVrt;
        std::ostringstream out;
        std::ostringstream err;
        relief::runImport(request, out, err);
        return out.str();
    }

    // The one line of the import's refusal, and nothing written.
    std::string refusal(const std::string& path) {
        std::string line;
        try {
            import(path);
            ADD_FAILURE() << path << ": imported";
        } catch (const relief::ToolError& error) {
            line = error.what();
        }
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_TRUE(fs::is_empty(tiles.path())) << path;
        return line;
    }

    testsupport::TemporaryDirectory sources;
    testsupport::TemporaryDirectory tiles;
};

struct MisplacedCase {
    const char* name;
    int width;
    int height;
    std::array<double, 6> geoTransform;
    std::string coordinateSystem;
    std::vector<std::string> reasons;  // parts of the one line
};

// The numbers of a raster in UTM zone 32 north, in metres, written as degrees: a slip of
// gdal_translate -a_srs.
const MisplacedCase misplaced[] = {
    {"cells_of_1000_degrees",
     2,
     2,
     {0.0, 1000.0, 0.0, 1000.0, 0.0, -1000.0},
     "EPSG:4326",
     {"lie off the globe", "latitudes -1000 to 1000", "longitudes 0 to 2000"}},
    {"utm_metres_labelled_degrees",
     200,
     200,
     {400000.0, 30.0, 0.0, 5100000.0, 0.0, -30.0},
     "EPSG:4326",
     {"lie off the globe", "latitudes 5094000 to 5100000", "coordinate system may be wrong"}},
    {"utm_metres_near_the_equator",
     200,
     200,
     {400000.0, 30.0, 0.0, 6000.0, 0.0, -30.0},
     "EPSG:4326",
     {"lie off the globe", "longitudes 400000 to 406000"}},
    {"cells_of_1e10_degrees",
     2,
     2,
     {0.0, 1e10, 0.0, 1e10, 0.0, -1e10},
     "EPSG:4326",
     {"lie off the globe", "1e+10"}},
    {"latitudes_only_far", 2, 2, {0.0, 1.0, 0.0, 1e10, 0.0, -1e10}, "EPSG:4326", {"off the globe"}},
    {"nan_in_the_geotransform",
     2,
     2,
     {0.0, nan, 0.0, 1.0, 0.0, -1.0},
     "EPSG:4326",
     {"geotransform", "not finite"}},
    {"infinite_edge",
     2,
     2,
     {-infinity, 1.0, 0.0, 1.0, 0.0, -1.0},
     "EPSG:4326",
     {"geotransform", "not finite"}},
    // GDAL's transformer would take seconds on these corners, and for ever a little further.
    {"mercator_far_from_its_origin",
     2,
     2,
     {-1e13, 1e13, 0.0, 1e13, 0.0, -1e13},
     "EPSG:3857",
     {"1e+13 units from the origin", "beyond 1e+12"}},
    // 1 mm cells over 100 km: a window of gigabytes for a piece of two tile cells.
    {"cells_too_fine",
     100000000,
     100000000,
     {10.0, 1e-8, 0.0, 50.0, 0.0, -1e-8},
     "EPSG:4326",
     {"too fine to resample", "MB"}},
};

class MisplacedSource : public ImportGuards, public testing::WithParamInterface<MisplacedCase> {};

// A VRT of SOURCE's size and placement without a source of its own: its cells, all 0, cost
// nothing, whatever their number.
void writeEmptyVrt(const fs::path& path, const MisplacedCase& c) {
    std::ostringstream transform;
    transform.precision(17);
    for (std::size_t n = 0; n < c.geoTransform.size(); ++n) {
        transform << (n == 0 ? "" : ", ") << c.geoTransform[n];
    }
    std::ofstream(path) << "<VRTDataset rasterXSize=\"" << c.width << "\" rasterYSize=\""
                        << c.height << "\"><SRS>" << c.coordinateSystem << "</SRS><GeoTransform>"
                        << transform.str()
                        << "</GeoTransform><VRTRasterBand dataType=\"Int16\" band=\"1\"/>"
                           "</VRTDataset>\n";
}

TEST_P(MisplacedSource, IsRefusedInOneLineBeforeAnyTile) {
    const MisplacedCase& c = GetParam();
    constexpr double mostCellsWritten = 1e6;
    std::string path = source("misplaced.tif");
    if (static_cast<double>(c.width) * c.height > mostCellsWritten) {
        path = source("misplaced.vrt");
        writeEmptyVrt(path, c);
    } else {
        testsupport::TestRaster raster;
        raster.width = c.width;
        raster.height = c.height;
        raster.geoTransform = c.geoTransform;
        raster.coordinateSystem = c.coordinateSystem;
        raster.type = GDT_Int16;
        raster.values.assign(static_cast<std::size_t>(c.width) * c.height, 5.0);
        testsupport::writeRaster(path, raster);
    }
    const std::string line = refusal(path);
    for (const std::string& reason : c.reasons) {
        EXPECT_NE(line.find(reason), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, MisplacedSource, testing::ValuesIn(misplaced),
                         [](const auto& info) { return std::string(info.param.name); });

struct OutlineCase {
    const char* name;
    std::vector<Point> outline;  // longitude, latitude
    const char* reason;          // empty when on the globe
};

// The edges as the plan carries them into degrees, at the tolerance and past it.
TEST(GlobeCheck, TakesEdgesWithinTwoDegreesOfTheGlobe) {
    const OutlineCase cases[] = {
        {"world_of_half_cells", {{-180.125, -90.125}, {179.875, 90.125}}, ""},
        {"grid_of_4_degree_cells_centred_on_the_poles", {{-182.0, -92.0}, {178.0, 92.0}}, ""},
        {"zero_to_360", {{-0.5, -10.0}, {360.5, 10.0}}, ""},
        {"points_not_carried_left_out", {{nan, nan}, {10.0, 10.0}}, ""},
        {"nothing_carried", {{nan, nan}}, ""},
        {"past_the_pole", {{0.0, 0.0}, {1.0, 92.5}}, "off the globe"},
        {"past_the_south_pole", {{0.0, -92.5}, {1.0, 0.0}}, "off the globe"},
        {"west_of_minus_180", {{-182.5, 0.0}, {0.0, 1.0}}, "off the globe"},
        {"east_of_360", {{0.0, 0.0}, {362.5, 1.0}}, "off the globe"},
        {"infinite", {{0.0, 0.0}, {infinity, 1.0}}, "not finite"},
    };
    for (const OutlineCase& c : cases) {
        std::string line;
        try {
            relief::checkOnGlobe("source.tif", c.outline);
        } catch (const relief::ToolError& error) {
            line = error.what();
        }
        if (*c.reason == '\0') {
            EXPECT_EQ(line, "") << c.name;
        } else {
            EXPECT_NE(line.find(c.reason), std::string::npos) << c.name << ": " << line;
        }
    }
}

// The window of the warper's smallest piece: bounded by the source's own size.
TEST(WarpWindow, IsRefusedOnlyBeyondItsMost) {
    relief::SourceFacts facts;
    facts.shownName = "fine.tif";
    facts.width = 200000;
    facts.height = 200000;
    // 1 m cells (a lidar survey): a few megabytes.
    facts.middleCell = {1e-5, 1e-5};
    EXPECT_NO_THROW(relief::checkWarpWindow(facts));
    // 1 cm cells over two kilometres, refused; over 50 m, the whole source is small.
    facts.middleCell = {1e-7, 1e-7};
    EXPECT_THROW(relief::checkWarpWindow(facts), relief::ToolError);
    facts.width = 5000;
    facts.height = 5000;
    EXPECT_NO_THROW(relief::checkWarpWindow(facts));
    // A middle that cannot be carried into degrees gives no measure.
    facts.width = facts.height = 200000;
    facts.middleCell = {nan, nan};
    EXPECT_NO_THROW(relief::checkWarpWindow(facts));
}

// A VRT whose raw band reads a file of the test's own, one byte a cell: its first row decodes
// to the file's first bytes once allowed.
class RawVrtSource : public ImportGuards {
  protected:
    void SetUp() override {
        std::string bytes;
        for (int n = 0; n < relief::cellsPerTile; ++n) bytes += static_cast<char>(n % 251);
        std::ofstream(source("secret.bin"), std::ios::binary) << bytes;
        writeVrt("raw.vrt",
                 "<VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"VRTRawRasterBand\">"
                 "<SourceFilename relativeToVRT=\"1\">secret.bin</SourceFilename>"
                 "<ImageOffset>0</ImageOffset><PixelOffset>1</PixelOffset>"
                 "<LineOffset>120</LineOffset></VRTRasterBand>");
        for (const auto& [name, inner] :
             {std::pair{"outer.vrt", "raw.vrt"}, {"outer2.vrt", "outer.vrt"}}) {
            writeVrt(name, std::string("<VRTRasterBand dataType=\"Byte\" band=\"1\"><SimpleSource>"
                                       "<SourceFilename relativeToVRT=\"1\">") +
                               inner +
                               "</SourceFilename><SourceBand>1</SourceBand>"
                               "</SimpleSource></VRTRasterBand>");
        }
    }

    void writeVrt(const std::string& name, const std::string& band) {
        std::ofstream(source(name))
            << "<VRTDataset rasterXSize=\"120\" rasterYSize=\"120\"><SRS>EPSG:4326</SRS>"
               "<GeoTransform>10, 0.008333333333333333, 0, 51, 0, -0.008333333333333333"
               "</GeoTransform>"
            << band << "</VRTDataset>\n";
    }
};

TEST_F(RawVrtSource, IsRefusedUnlessAllowed) {
    for (const char* name : {"raw.vrt", "outer.vrt", "outer2.vrt"}) {
        const std::string line = refusal(source(name));
        EXPECT_NE(line.find("reads a file directly"), std::string::npos) << line;
        EXPECT_NE(line.find("--allow-raw-vrt"), std::string::npos) << line;
        EXPECT_NE(line.find("raw.vrt"), std::string::npos) << line;
    }
    // GDAL's setting is the user's again afterwards.
    EXPECT_EQ(CPLGetConfigOption("GDAL_VRT_ENABLE_RAWRASTERBAND", nullptr), nullptr);

    EXPECT_EQ(import(source("outer.vrt"), RawVrt::allow),
              "relief-tiles: 1 tiles written, 0 skipped, 0 values clamped, 0 cells without data\n");
    EXPECT_EQ(CPLGetConfigOption("GDAL_VRT_ENABLE_RAWRASTERBAND", nullptr), nullptr);
    // The source's northern line is the tile's northern row.
    const std::vector<std::int16_t> altitudes =
        testsupport::fieldAltitudes(tiles.path() / "50010.30S");
    ASSERT_EQ(altitudes.size(), static_cast<std::size_t>(relief::cellsPerTile));
    for (int column = 0; column < relief::cellsPerDegree; ++column) {
        EXPECT_EQ(altitudes[relief::cellIndex(relief::cellsPerDegree - 1, column)], column);
    }
}

// What GDAL would wait on for ever, or read without end, is refused before it is opened.
TEST_F(ImportGuards, FifosAndDevicesAreRefused) {
    const std::string fifo = source("fifo.tif");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_NE(refusal(fifo).find("fifo.tif is a FIFO, not a file"), std::string::npos);
    EXPECT_NE(refusal("/dev/zero").find("/dev/zero is a character device"), std::string::npos);
    // A folder is GDAL's to open or not, as some formats are folders.
    fs::create_directory(source("folder"));
    EXPECT_NE(refusal(source("folder")).find("cannot open"), std::string::npos);
}

}  // namespace

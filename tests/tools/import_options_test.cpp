// What an import makes of several files, several bands, subdatasets, the tiles' numbering, the
// viewers' empty tiles and its threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/tiles/tile_file_name.h"
#include "tests/support/temporary_directory.h"
#include "tests/tools/raster_fixture.h"
#include "tools/relief_tiles/import.h"
#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tool_error.h"

namespace {

namespace fs = std::filesystem;
using relief::ImportRequest;
using relief::LatitudeNumbers;
using relief::LongitudeNumbers;
using testsupport::TestRaster;

constexpr double cell = 1.0 / relief::cellsPerDegree;

// A geographic raster of WIDTH x HEIGHT degrees from its south-west corner, in cells of the
// tiles' size, the source's edges SHIFT cells beside the grid's.
TestRaster degrees(double south, double west, int width, int height, double shift = 0.0) {
    return testsupport::filledRaster(
        width * relief::cellsPerDegree, height * relief::cellsPerDegree,
        {west + shift * cell, cell, 0.0, south + height + shift * cell, 0.0, -cell}, "EPSG:4326",
        [](int line, int column) { return 100.0 + line * 3 + column * 7 % 1000; });
}

class ImportOptionsTest : public testing::Test {
  protected:
    std::string source(const std::string& name) const { return (sources.path() / name).string(); }

    // The import of REQUEST's sources into the tiles' directory: its summary line; the notes
    // are kept in err.
    std::string run(ImportRequest request) {
        request.directory = tiles.path();
        std::ostringstream out;
        err.str("");
        relief::runImport(request, out, err);
        return out.str();
    }
    std::string run(const std::vector<std::string>& paths) {
        ImportRequest request;
        request.sources = paths;
        return run(request);
    }
    // The failure's one line, or "" when nothing failed.
    std::string failure(ImportRequest request) {
        try {
            run(std::move(request));
        } catch (const relief::ToolError& error) {
            return error.what();
        }
        return "";
    }

    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(tiles.path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    std::map<std::string, std::string> contents() const {
        std::map<std::string, std::string> bytes;
        for (const std::string& name : files()) {
            bytes[name] = testsupport::fileContents(tiles.path() / name);
        }
        return bytes;
    }

    testsupport::TemporaryDirectory sources;
    testsupport::TemporaryDirectory tiles;
    std::ostringstream err;
};

// The viewers create a missing tile empty; the import fills it without --force and says so.
TEST_F(ImportOptionsTest, AnEmptyTileIsFilledAndCounted) {
    testsupport::writeRaster(source("grid.tif"), degrees(30, 88, 2, 1));
    std::ofstream(tiles.path() / "30088.30S").close();
    EXPECT_EQ(run({source("grid.tif")}),
              "relief-tiles: 2 tiles written, 0 skipped, 0 values clamped, 0 cells without data, "
              "1 empty tile filled\n");
    EXPECT_EQ(fs::file_size(tiles.path() / "30088.30S"), 5u * relief::cellsPerTile);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(files(), (std::set<std::string>{"30088.30S", "30089.30S"}));
}

// Files laid side by side as one mosaic give the tiles of one raster of them all.
TEST_F(ImportOptionsTest, SeveralFilesAreOneMosaic) {
    testsupport::writeRaster(source("whole.tif"), degrees(30, 88, 2, 1));
    run({source("whole.tif")});
    const auto whole = contents();
    fs::remove_all(tiles.path());
    fs::create_directory(tiles.path());
    TestRaster west = degrees(30, 88, 1, 1);
    TestRaster east = degrees(30, 89, 1, 1);
    // The same cells as the whole raster's halves.
    const TestRaster all = degrees(30, 88, 2, 1);
    for (int line = 0; line < relief::cellsPerDegree; ++line) {
        for (int column = 0; column < relief::cellsPerDegree; ++column) {
            const std::size_t at = static_cast<std::size_t>(line) * 240 + column;
            west.values[static_cast<std::size_t>(line) * 120 + column] = all.values[at];
            east.values[static_cast<std::size_t>(line) * 120 + column] = all.values[at + 120];
        }
    }
    testsupport::writeRaster(source("west.tif"), west);
    testsupport::writeRaster(source("east.tif"), east);
    EXPECT_EQ(run({source("west.tif"), source("east.tif")}),
              "relief-tiles: 2 tiles written, 0 skipped, 0 values clamped, 0 cells without data\n");
    EXPECT_EQ(contents(), whole);
}

TEST_F(ImportOptionsTest, FilesThatCannotBeOneMosaicAreRefused) {
    testsupport::writeRaster(source("a.tif"), degrees(30, 88, 1, 1));
    TestRaster projected = degrees(30, 89, 1, 1);
    projected.coordinateSystem = "EPSG:4267";
    testsupport::writeRaster(source("nad27.tif"), projected);
    TestRaster twoBands = degrees(30, 89, 1, 1);
    twoBands.moreBands = {twoBands.values};
    testsupport::writeRaster(source("bands.tif"), twoBands);
    ImportRequest request;
    request.sources = {source("a.tif"), source("nad27.tif")};
    EXPECT_NE(failure(request).find("nad27.tif is not on the coordinate system of"),
              std::string::npos)
        << failure(request);
    request.sources = {source("a.tif"), source("bands.tif")};
    EXPECT_NE(failure(request).find("bands.tif has 2 bands and"), std::string::npos)
        << failure(request);
    EXPECT_TRUE(files().empty());
}

// The first band unless another is asked for, and a line saying so when there are several.
TEST_F(ImportOptionsTest, OneBandOfSeveralIsImportedAndNamed) {
    TestRaster raster = degrees(30, 88, 1, 1);
    std::vector<double> second = raster.values;
    for (double& value : second) value += 5000;
    raster.moreBands = {second};
    testsupport::writeRaster(source("bands.tif"), raster);
    ImportRequest request;
    request.sources = {source("bands.tif")};
    run(request);
    EXPECT_EQ(err.str(), "relief-tiles: " + source("bands.tif") +
                             " has 2 bands; band 1 is imported (--band N imports another)\n");
    const auto first = testsupport::fieldAltitudes(tiles.path() / "30088.30S");
    request.band = 2;
    request.overwrite = relief::Overwrite::replace;
    run(request);
    EXPECT_EQ(err.str(), "");
    const auto other = testsupport::fieldAltitudes(tiles.path() / "30088.30S");
    ASSERT_EQ(other.size(), first.size());
    EXPECT_EQ(other[0], first[0] + 5000);
    request.band = 3;
    EXPECT_NE(failure(request).find("has 2 bands, not a band 3"), std::string::npos);
}

// A NetCDF of two variables opens as two subdatasets: the error names each as import takes it,
// and each imports by that name.
TEST_F(ImportOptionsTest, SubdatasetsAreListedByTheNamesImportTakes) {
    TestRaster raster = degrees(30, 88, 1, 1);
    std::vector<double> second = raster.values;
    for (double& value : second) value = 42.0;
    raster.moreBands = {second};
    // GDAL's NetCDF writer names the variables after the bands.
    raster.driver = "netCDF";
    testsupport::writeRaster(source("two.nc"), raster);
    ImportRequest request;
    request.sources = {source("two.nc")};
    const std::string line = failure(request);
    const std::string firstName = "NETCDF:\"" + source("two.nc") + "\":Band1";
    const std::string secondName = "NETCDF:\"" + source("two.nc") + "\":Band2";
    EXPECT_NE(line.find("holds no raster of its own but 2 subdatasets"), std::string::npos) << line;
    EXPECT_NE(line.find("\n  '" + firstName + "'"), std::string::npos) << line;
    EXPECT_NE(line.find("\n  '" + secondName + "'"), std::string::npos) << line;
    request.sources = {secondName};
    run(request);
    const auto altitudes = testsupport::fieldAltitudes(tiles.path() / "30088.30S");
    ASSERT_EQ(altitudes.size(), static_cast<std::size_t>(relief::cellsPerTile));
    EXPECT_EQ(altitudes.front(), 42);
    EXPECT_EQ(altitudes.back(), 42);
}

struct NumberingCase {
    const char* name;
    double south;
    double west;
    relief::TileNaming naming;
    const char* tile;
    const char* note;  // a part of the line on the tiles no viewer can name, or "" for none
};

class ImportNumbering : public ImportOptionsTest,
                        public testing::WithParamInterface<NumberingCase> {};

// Where no viewer can name a block for a tile, one line says how many and what would name them.
TEST_P(ImportNumbering, NamesTheTileAndSaysWhenNoViewerCanNameIt) {
    const NumberingCase& c = GetParam();
    testsupport::writeRaster(source("one.tif"), degrees(c.south, c.west, 1, 1));
    ImportRequest request;
    request.sources = {source("one.tif")};
    request.naming = c.naming;
    run(request);
    EXPECT_EQ(files(), std::set<std::string>{c.tile});
    if (*c.note == '\0') {
        EXPECT_EQ(err.str(), "");
    } else {
        EXPECT_NE(err.str().find("1 of the 1 tiles written cannot be shown"), std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find(c.note), std::string::npos) << err.str();
        const std::string lines = err.str();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
    }
}

constexpr relief::TileNaming signedNumbers{};
constexpr relief::TileNaming eastNumbers{LongitudeNumbers::east, LatitudeNumbers::signedDegrees};
constexpr relief::TileNaming fromSouthPole{LongitudeNumbers::signedDegrees,
                                           LatitudeNumbers::fromSouthPole};

INSTANTIATE_TEST_SUITE_P(
    Numberings, ImportNumbering,
    testing::Values(NumberingCase{"cascades", 46, -122, signedNumbers, "4600-122.30S",
                                  "--longitudes east names them all"},
                    NumberingCase{"cascades_east", 46, -122, eastNumbers, "46238.30S", ""},
                    NumberingCase{"west_of_greenwich_east", 46, -2, eastNumbers, "46358.30S", ""},
                    NumberingCase{"within_reach", 46, -101, signedNumbers, "4600-101.30S", ""},
                    NumberingCase{"cape_town", -35, 18, signedNumbers, "-35018.30S",
                                  "--latitudes from-south-pole names them all"},
                    NumberingCase{"cape_town_from_the_pole", -35, 18, fromSouthPole, "55018.30S",
                                  ""},
                    NumberingCase{"alps_from_the_pole", 46, 8, fromSouthPole, "136008.30S",
                                  "without --latitudes from-south-pole names them all"},
                    NumberingCase{"patagonia", -50, -73, signedNumbers, "-5000-73.30S",
                                  "--latitudes from-south-pole names them all"}),
    [](const auto& info) { return std::string(info.param.name); });

// Named ImportThreads so that the threaded suite runs it under ThreadSanitizer too. The same
// tiles, byte for byte, on one thread and on several, through the warper and the copy.
TEST(ImportThreads, TheTilesDoNotDependOnTheThreads) {
    testsupport::TemporaryDirectory sources;
    const fs::path resampled = sources.path() / "shifted.tif";
    const fs::path copied = sources.path() / "grid.tif";
    testsupport::writeRaster(resampled, degrees(30, 88, 5, 3, 0.25));
    testsupport::writeRaster(copied, degrees(30, 88, 5, 3));
    for (const fs::path& path : {resampled, copied}) {
        std::map<unsigned, std::map<std::string, std::string>> byThreads;
        for (const unsigned threads : {1u, 3u, 8u}) {
            testsupport::TemporaryDirectory tiles;
            ImportRequest request;
            request.sources = {path.string()};
            request.directory = tiles.path();
            request.threads = threads;
            std::ostringstream out;
            std::ostringstream err;
            relief::runImport(request, out, err);
            for (const auto& entry : fs::directory_iterator(tiles.path())) {
                byThreads[threads][entry.path().filename().string()] =
                    testsupport::fileContents(entry.path());
            }
        }
        EXPECT_EQ(byThreads[1].size(), 15u) << path;
        EXPECT_TRUE(byThreads[1] == byThreads[3]) << path;
        EXPECT_TRUE(byThreads[1] == byThreads[8]) << path;
    }
}

}  // namespace

#include "tools/relief_tiles/import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/tiles/tile_file_name.h"
#include "tests/support/temporary_directory.h"
#include "tests/tools/raster_fixture.h"
#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tool_error.h"

namespace {

namespace fs = std::filesystem;
using core::TileKey;
using relief::cellIndex;
using relief::cellsPerDegree;
using relief::cellsPerTile;
using relief::ImportRequest;
using testsupport::TestRaster;
using testsupport::viewerSamples;

constexpr double cell = 1.0 / cellsPerDegree;
constexpr std::size_t closingSample = cellsPerTile;

// A geographic raster exactly on the tiles' grid, WIDTH x HEIGHT degrees from its south-west
// corner, its value at each cell given from the south-west.
template <typename Value>
TestRaster onGrid(int south, int west, int widthDegrees, int heightDegrees, Value value) {
    TestRaster raster;
    raster.width = widthDegrees * cellsPerDegree;
    raster.height = heightDegrees * cellsPerDegree;
    raster.geoTransform = {static_cast<double>(west),
                           cell,
                           0.0,
                           static_cast<double>(south + heightDegrees),
                           0.0,
                           -cell};
    for (int line = 0; line < raster.height; ++line) {
        for (int column = 0; column < raster.width; ++column) {
            raster.values.push_back(value(raster.height - 1 - line, column));
        }
    }
    return raster;
}

// Unique altitudes for each cell of two tiles side by side: row * 100 + column, the eastern
// tile 20000 higher.
double twoTileValue(int rowFromSouth, int columnFromWest) {
    return rowFromSouth * 100 + columnFromWest % cellsPerDegree +
           (columnFromWest >= cellsPerDegree ? 20000 : 0);
}

// The cells of the two-tile raster's tile (0 west, 1 east), imported at latitude -1 and
// longitude -2 + tile, that the viewer does not read as they were given.
int wrongTwoTileCells(int tile) {
    const std::vector<std::int16_t> samples =
        viewerSamples(TileKey{-1, static_cast<std::int16_t>(-2 + tile)});
    if (samples.size() != cellsPerTile + 1 || samples[closingSample] != 0) return cellsPerTile;
    int wrong = 0;
    for (int row = 0; row < cellsPerDegree; ++row) {
        for (int column = 0; column < cellsPerDegree; ++column) {
            const double expected = twoTileValue(row, tile * cellsPerDegree + column);
            if (samples[cellIndex(row, column)] != expected) ++wrong;
        }
    }
    return wrong;
}

class ImportTest : public testing::Test {
  protected:
    // The import of SOURCE into the working directory; its summary line.
    std::string import(const std::string& source, std::optional<relief::GeoBounds> area = {},
                       relief::Overwrite overwrite = relief::Overwrite::refuse) {
        std::ostringstream out;
        errors_.str("");
        ImportRequest request;
        request.sources = {source};
        request.directory = directory.path();
        request.area = area;
        request.overwrite = overwrite;
        relief::runImport(request, out, errors_);
        return out.str();
    }
    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory.path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    std::string source(const std::string& name) const { return (sources.path() / name).string(); }

    testsupport::TemporaryDirectory sources;
    testsupport::TemporaryWorkingDirectory directory;
    std::ostringstream errors_;
};

// Negative latitudes and longitudes name each tile by its south-west corner; each cell lands
// at its place, the southern row first and each row from west to east.
TEST_F(ImportTest, GeographicSourceOnTheGridIsCopiedExactly) {
    testsupport::writeRaster(source("grid.tif"), onGrid(-1, -2, 2, 1, twoTileValue));
    EXPECT_EQ(import(source("grid.tif")),
              "relief-tiles: 2 tiles written, 0 skipped, 0 values clamped, 0 cells without data\n");
    EXPECT_EQ(files(), (std::set<std::string>{"-100-2.30S", "-100-1.30S"}));
    for (const int tile : {0, 1}) EXPECT_EQ(wrongTwoTileCells(tile), 0) << "tile " << tile;
}

// An ESRI ASCII grid with a no-data value on its diagonal and its northern ten rows missing:
// the 110 diagonal cells and the 1200 beyond the source's edge become 0, counted.
TEST_F(ImportTest, NoDataAndCellsOutsideTheSourceBecomeZero) {
    TestRaster raster = onGrid(45, 7, 1, 1, [](int row, int column) {
        return row == column ? -9999.0 : row * 100.0 + column;
    });
    // The northern ten rows are missing from the source.
    raster.height -= 10;
    raster.values.erase(raster.values.begin(), raster.values.begin() + 10 * cellsPerDegree);
    raster.geoTransform->at(3) -= 10 * cell;
    raster.driver = "AAIGrid";
    raster.noData = -9999.0;
    testsupport::writeRaster(source("grid.asc"), raster);
    EXPECT_EQ(import(source("grid.asc")),
              "relief-tiles: 1 tiles written, 0 skipped, 0 values "
              "clamped, 1310 cells without data\n");
    const std::vector<std::int16_t> samples = viewerSamples(TileKey{45, 7});
    EXPECT_EQ(samples[cellIndex(0, 0)], 0);
    EXPECT_EQ(samples[cellIndex(0, 1)], 1);
    EXPECT_EQ(samples[cellIndex(109, 108)], 11008);
    EXPECT_EQ(samples[cellIndex(109, 109)], 0);
    EXPECT_EQ(samples[cellIndex(110, 5)], 0);
    EXPECT_EQ(samples[cellIndex(119, 119)], 0);
}

// A source coarser than the grid is interpolated: a ramp of 40 units a coarse cell gives 20
// a tile cell between the coarse cells' centres, where averaging would give steps.
TEST_F(ImportTest, CoarserSourceIsInterpolatedBilinearly) {
    TestRaster raster;
    raster.width = 60;
    raster.height = 60;
    raster.geoTransform = {10.0, 2 * cell, 0.0, 51.0, 0.0, -2 * cell};
    for (int line = 0; line < raster.height; ++line) {
        for (int column = 0; column < raster.width; ++column)
            raster.values.push_back(40.0 * column);
    }
    testsupport::writeRaster(source("coarse.tif"), raster);
    import(source("coarse.tif"));
    const std::vector<std::int16_t> samples = viewerSamples(TileKey{50, 10});
    for (const int column : {2, 3, 50, 117}) {
        EXPECT_EQ(samples[cellIndex(60, column)], 20 * column - 10) << column;
    }
}

// A projected source, 500 m cells in UTM zone 45 north, 1000 west of its central meridian
// (87 degrees east) and 3000 east of it, averaged onto the two tiles it touches.
TEST_F(ImportTest, ProjectedSourceIsAveragedOntoGeographicTiles) {
    TestRaster raster;
    raster.width = 200;
    raster.height = 100;
    raster.coordinateSystem = "EPSG:32645";
    raster.geoTransform = {450000.0, 500.0, 0.0, 3400000.0, 0.0, -500.0};
    for (int line = 0; line < raster.height; ++line) {
        for (int column = 0; column < raster.width; ++column) {
            raster.values.push_back(column < 100 ? 1000.0 : 3000.0);
        }
    }
    testsupport::writeRaster(source("utm.tif"), raster);
    import(source("utm.tif"));
    EXPECT_EQ(files(), (std::set<std::string>{"30086.30S", "30087.30S"}));
    const std::vector<std::int16_t> west = viewerSamples(TileKey{30, 86});
    const std::vector<std::int16_t> east = viewerSamples(TileKey{30, 87});
    // Latitude 30.5 is row 60; 86.75 and 87.25 degrees lie well inside each half.
    EXPECT_EQ(west[cellIndex(60, 90)], 1000);
    EXPECT_EQ(east[cellIndex(60, 30)], 3000);
    // South of the source (about 30.27 degrees north) and west of it (about 86.48 east).
    EXPECT_EQ(west[cellIndex(10, 90)], 0);
    EXPECT_EQ(west[cellIndex(60, 20)], 0);
}

TEST_F(ImportTest, AreaCutsTheTilesWritten) {
    testsupport::writeRaster(source("grid.tif"), onGrid(-1, -2, 2, 1, twoTileValue));
    import(source("grid.tif"), relief::GeoBounds{-0.5, -0.9, -0.2, -0.1});
    EXPECT_EQ(files(), (std::set<std::string>{"-100-1.30S"}));
    EXPECT_THROW(import(source("grid.tif"), relief::GeoBounds{5.0, 5.0, 6.0, 6.0}),
                 relief::ToolError);
}

TEST_F(ImportTest, ExistingTilesAreSkippedUnlessForced) {
    testsupport::writeRaster(source("grid.tif"), onGrid(-1, -2, 2, 1, twoTileValue));
    std::ofstream(directory.path() / "-100-1.30S") << "  123";
    EXPECT_EQ(import(source("grid.tif")),
              "relief-tiles: 1 tiles written, 1 skipped, 0 values clamped, 0 cells without data\n");
    EXPECT_EQ(testsupport::fileContents(directory.path() / "-100-1.30S"), "  123");
    EXPECT_NE(errors_.str().find("skipped -100-1.30S"), std::string::npos) << errors_.str();
    EXPECT_EQ(import(source("grid.tif"), {}, relief::Overwrite::replace),
              "relief-tiles: 2 tiles written, 0 skipped, 0 values clamped, 0 cells without data\n");
    EXPECT_EQ(fs::file_size(directory.path() / "-100-1.30S"), 5u * cellsPerTile);
    EXPECT_EQ(files().size(), 2u);
}

// Only the tiles still wanted of a row are resampled: each lands in its own place.
TEST_F(ImportTest, TilesBesideSkippedOnesAreInTheirPlace) {
    testsupport::writeRaster(source("grid.tif"), onGrid(-1, -2, 2, 1, twoTileValue));
    std::ofstream(directory.path() / "-100-2.30S") << "  123";
    EXPECT_EQ(import(source("grid.tif")),
              "relief-tiles: 1 tiles written, 1 skipped, 0 values clamped, 0 cells without data\n");
    EXPECT_EQ(wrongTwoTileCells(1), 0);
}

// A re-import into a folder that holds some of a row's tiles, or a directory in a tile's place,
// gives the others byte for byte as one clean import does: each is resampled in the same span
// of tiles whatever is there.
struct ReimportCase {
    const char* name;
    std::vector<int> there;        // tiles of the row there before, as other bytes
    std::vector<int> directories;  // tiles of the row whose name a directory holds
    relief::Overwrite overwrite;
    const char* summary;
};

void PrintTo(const ReimportCase& c, std::ostream* out) {
    *out << c.name;
}

class Reimport : public testing::TestWithParam<ReimportCase> {
  protected:
    static constexpr int rowTiles = 5;
    static std::string tileName(int tile) {
        return core::tileFileName(TileKey{30, static_cast<std::int16_t>(88 + tile)});
    }
    // The import of SOURCE into DIRECTORY: its summary line, the notes kept in err.
    std::string import(const fs::path& source, const fs::path& directory,
                       relief::Overwrite overwrite) {
        ImportRequest request;
        request.sources = {source.string()};
        request.directory = directory;
        request.overwrite = overwrite;
        std::ostringstream out;
        err.str("");
        relief::runImport(request, out, err);
        return out.str();
    }

    testsupport::TemporaryDirectory sources;
    testsupport::TemporaryDirectory clean;
    testsupport::TemporaryDirectory again;
    std::ostringstream err;
};

TEST_P(Reimport, GivesTheTilesOfOneCleanImport) {
    const ReimportCase& c = GetParam();
    // Integer terrain in cells of 0.01 degrees, interpolated: the warper's window decides the
    // last bit of many cells, and with it their rounding.
    const fs::path source = sources.path() / "coarse.tif";
    testsupport::writeRaster(
        source, testsupport::filledRaster(100 * rowTiles, 100, {88.0, 0.01, 0.0, 31.0, 0.0, -0.01},
                                          "EPSG:4326", [](int line, int column) {
                                              return std::floor(3000.0 +
                                                                1700.0 * std::sin(line * 0.037) *
                                                                    std::cos(column * 0.0231) +
                                                                (line * 7 + column * 13) % 29);
                                          }));
    import(source, clean.path(), relief::Overwrite::refuse);
    for (const int tile : c.there) std::ofstream(again.path() / tileName(tile)) << "  123";
    for (const int tile : c.directories) fs::create_directory(again.path() / tileName(tile));
    EXPECT_EQ(import(source, again.path(), c.overwrite), c.summary) << err.str();
    // Each tile left is one line, a directory with its reason.
    const std::string notes = err.str();
    EXPECT_EQ(
        static_cast<std::size_t>(std::count(notes.begin(), notes.end(), '\n')),
        c.directories.size() + (c.overwrite == relief::Overwrite::refuse ? c.there.size() : 0))
        << notes;
    for (const int tile : c.directories) {
        EXPECT_NE(notes.find("relief-tiles: skipped " + tileName(tile) +
                             ": cannot replace it: Is a directory\n"),
                  std::string::npos)
            << notes;
    }
    for (int tile = 0; tile < rowTiles; ++tile) {
        const fs::path path = again.path() / tileName(tile);
        const auto among = [tile](const std::vector<int>& tiles) {
            return std::find(tiles.begin(), tiles.end(), tile) != tiles.end();
        };
        if (among(c.directories)) {
            EXPECT_TRUE(fs::is_directory(path)) << tile;
        } else if (among(c.there) && c.overwrite == relief::Overwrite::refuse) {
            EXPECT_EQ(testsupport::fileContents(path), "  123") << tile;
        } else {
            EXPECT_TRUE(testsupport::fileContents(path) ==
                        testsupport::fileContents(clean.path() / tileName(tile)))
                << "tile " << tile;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Reimport,
    testing::Values(
        ReimportCase{"some_there",
                     {1, 3},
                     {},
                     relief::Overwrite::refuse,
                     "relief-tiles: 3 tiles written, 2 skipped, 0 values clamped, 0 cells "
                     "without data\n"},
        ReimportCase{"forced_beside_a_directory",
                     {0, 3},
                     {2},
                     relief::Overwrite::replace,
                     "relief-tiles: 4 tiles written, 1 skipped, 0 values clamped, 0 cells "
                     "without data\n"},
        ReimportCase{"a_directory",
                     {},
                     {1},
                     relief::Overwrite::refuse,
                     "relief-tiles: 4 tiles written, 1 skipped, 0 values clamped, 0 cells "
                     "without data\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// What a field cannot hold, or the viewer cannot read, is clamped and counted; the rest is
// rounded, halves away from zero.
TEST_F(ImportTest, AltitudesBeyondAFieldAreClampedAndCounted) {
    testsupport::writeRaster(source("high.tif"), onGrid(0, 0, 1, 1, [](int row, int column) {
                                 if (row == 0 && column == 0) return 40000.0;
                                 if (row == 0 && column == 1) return -20000.0;
                                 if (row == 0 && column == 2) return 32767.4;
                                 if (row == 0 && column == 3) return -9999.5;
                                 return 12.5;
                             }));
    EXPECT_EQ(import(source("high.tif")),
              "relief-tiles: 1 tiles written, 0 skipped, 3 values clamped, 0 cells without data\n");
    const std::vector<std::int16_t> samples = viewerSamples(TileKey{0, 0});
    EXPECT_EQ(samples[cellIndex(0, 0)], 32767);
    EXPECT_EQ(samples[cellIndex(0, 1)], -9999);
    EXPECT_EQ(samples[cellIndex(0, 2)], 32767);
    EXPECT_EQ(samples[cellIndex(0, 3)], -9999);
    EXPECT_EQ(samples[cellIndex(0, 4)], 13);
}

struct BadInput {
    const char* name;
    const char* reason;  // a part of the one line
};

class ImportRefusal : public ImportTest, public testing::WithParamInterface<BadInput> {};

// Each failure is one line, and the directory is left without a tile or temporary file.
TEST_P(ImportRefusal, SaysWhyAndLeavesNothingBehind) {
    const std::string name = GetParam().name;
    std::string path = source("source.tif");
    ImportRequest request;
    request.sources = {path};
    request.directory = directory.path();
    if (name == "not_a_raster") {
        std::ofstream(path) << "not a raster\n";
    } else if (name == "missing") {
        request.sources = {source("none.tif")};
    } else if (name == "not_georeferenced") {
        TestRaster raster = onGrid(0, 0, 1, 1, [](int, int) { return 1.0; });
        raster.geoTransform.reset();
        raster.coordinateSystem.clear();
        testsupport::writeRaster(path, raster);
    } else {
        testsupport::writeRaster(path, onGrid(0, 0, 1, 1, [](int, int) { return 1.0; }));
        if (name == "area_misses") request.area = relief::GeoBounds{10, 10, 11, 11};
        if (name == "directory_under_a_file") request.directory = path + "/tiles";
    }
    std::ostringstream out;
    try {
        relief::runImport(request, out, errors_);
        ADD_FAILURE() << "no failure raised";
    } catch (const relief::ToolError& error) {
        const std::string line = error.what();
        EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    EXPECT_TRUE(files().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, ImportRefusal,
    testing::Values(BadInput{"not_a_raster", "cannot open"}, BadInput{"missing", "cannot open"},
                    BadInput{"not_georeferenced", "not georeferenced"},
                    BadInput{"area_misses", "misses the source"},
                    BadInput{"directory_under_a_file", "cannot write tiles into"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// The sources people import, laid out as the data sets lay them out, each with the exact set of
// tiles it must write and the values GDAL's own warp gives those tiles.

#include <gdal_utils.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/tiles/tile_file_name.h"
#include "tests/support/temporary_directory.h"
#include "tests/tools/gdal_reference.h"
#include "tests/tools/raster_fixture.h"
#include "tools/relief_tiles/import.h"
#include "tools/relief_tiles/raster_source.h"
#include "tools/relief_tiles/tile_plan.h"

namespace {

namespace fs = std::filesystem;
using core::TileKey;
using relief::LatitudeNumbers;
using relief::LongitudeNumbers;
using relief::Resampling;
using relief::TileNaming;
using testsupport::TestRaster;

using KeySet = std::set<std::pair<int, int>>;

// Tiles by the numbers of their names, from SOUTH to NORTH and WEST to EAST, both included.
struct Block {
    int south;
    int north;
    int west;
    int east;
};

KeySet keys(std::initializer_list<Block> blocks) {
    KeySet set;
    for (const Block& b : blocks) {
        for (int latitude = b.south; latitude <= b.north; ++latitude) {
            for (int longitude = b.west; longitude <= b.east; ++longitude) {
                set.insert({latitude, longitude});
            }
        }
    }
    return set;
}

// What differs between two sets of tiles, a few of each side.
std::string difference(const KeySet& expected, const KeySet& actual) {
    std::ostringstream text;
    const auto some = [&](const KeySet& from, const KeySet& without, const char* what) {
        int shown = 0;
        for (const auto& key : from) {
            if (without.count(key) != 0) continue;
            if (shown++ < 8) text << what << " (" << key.first << ", " << key.second << ") ";
        }
        if (shown > 8) text << "and " << shown - 8 << " more " << what << ' ';
    };
    some(expected, actual, "missing");
    some(actual, expected, "extra");
    return text.str();
}

// A terrain of whole numbers, varied enough that a cell moved or resampled wrongly shows.
double terrain(int line, int column) {
    return 1500.0 + 900.0 * std::sin(line * 0.037) * std::cos(column * 0.029) +
           static_cast<double>((line * 31 + column * 17) % 97);
}

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string threeDigits(int n) {
    return (n < 100 ? "0" : "") + twoDigits(n);
}

// An SRTM file: 1201 x 1201 cells of 3", their centres on whole degrees, so that the file
// reaches 1.5" beyond its degree on every side.
std::string srtmFile(const fs::path& directory, int latitude, int longitude) {
    constexpr double cell = 1.0 / 1200;
    TestRaster raster = testsupport::filledRaster(
        1201, 1201, {longitude - cell / 2, cell, 0.0, latitude + 1 + cell / 2, 0.0, -cell},
        "EPSG:4326",
        [&](int line, int column) { return terrain(line + latitude * 7, column + longitude * 3); });
    raster.driver = "SRTMHGT";
    raster.type = GDT_Int16;
    const fs::path path =
        directory / ("N" + twoDigits(latitude) + "E" + threeDigits(longitude) + ".hgt");
    testsupport::writeRaster(path, raster);
    return path.string();
}

// A Copernicus GLO-90 file: 1200 x 1200 cells of 3", centred on the degree lines of its north
// and west edges, so that it reaches half a cell beyond them and ends half a cell short of the
// others; float altitudes.
std::string copernicusFile(const fs::path& directory, int latitude, int longitude) {
    constexpr double cell = 1.0 / 1200;
    TestRaster raster = testsupport::filledRaster(
        1200, 1200, {longitude - cell / 2, cell, 0.0, latitude + 1 + cell / 2, 0.0, -cell},
        "EPSG:4326", [&](int line, int column) {
            return terrain(line, column) + latitude * 10 + longitude + 0.25;
        });
    raster.type = GDT_Float32;
    raster.creationOptions = {"COMPRESS=DEFLATE"};
    const std::string name = "Copernicus_DSM_COG_30_N" + twoDigits(latitude) + "_00_E" +
                             threeDigits(longitude) + "_00_DEM.tif";
    testsupport::writeRaster(directory / name, raster);
    return (directory / name).string();
}

// A polar stereographic square of 448 x 448 km around a pole, in 1 km cells: it holds every
// cell centre within 224 km of the pole and none beyond 317 km (about 2.9 degrees).
std::string polarFile(const fs::path& directory, const std::string& system) {
    TestRaster raster = testsupport::filledRaster(
        448, 448, {-224000.0, 1000.0, 0.0, 224000.0, 0.0, -1000.0}, system, terrain);
    const fs::path path = directory / "polar.tif";
    testsupport::writeRaster(path, raster);
    return path.string();
}

// A grid of the whole world in 15' cells centred on whole quarter degrees from -180 to 179.75
// and from 90 to -90, as the EGM96 geoid is laid out: it ends a quarter cell short of 180.
std::string worldFile(const fs::path& directory) {
    TestRaster raster = testsupport::filledRaster(
        1440, 721, {-180.125, 0.25, 0.0, 90.125, 0.0, -0.25}, "EPSG:4326",
        [](int line, int column) { return (line * 37 + column * 11) % 6000 - 500.0; });
    raster.type = GDT_Float32;
    const fs::path path = directory / "world.tif";
    testsupport::writeRaster(path, raster);
    return path.string();
}

// UTM zone 60 north, 500 m cells, from about 179.25 degrees east to 178.26 west at 50.5 north.
std::string antimeridianFile(const fs::path& directory) {
    TestRaster raster = testsupport::filledRaster(
        350, 100, {660000.0, 500.0, 0.0, 5625000.0, 0.0, -500.0}, "EPSG:32660", terrain);
    const fs::path path = directory / "utm60.tif";
    testsupport::writeRaster(path, raster);
    return path.string();
}

// A NetCDF of hundredths of a metre above 500 m: stored numbers 10000 and more, scale 0.01 and
// offset 500, half a degree in cells of half the tiles'.
std::string scaledFile(const fs::path& directory) {
    constexpr double cell = 1.0 / 240;
    TestRaster raster = testsupport::filledRaster(
        120, 120, {10.25, cell, 0.0, 50.75, 0.0, -cell}, "EPSG:4326",
        [](int line, int column) { return 10000.0 + line * 37 + column * 11; });
    raster.driver = "netCDF";
    raster.type = GDT_Int16;
    raster.scale = 0.01;
    raster.offset = 500.0;
    const fs::path path = directory / "scaled.nc";
    testsupport::writeRaster(path, raster);
    return path.string();
}

// Three bands of one degree in cells of twice the tiles', each band a thousand above the last.
TestRaster threeBands() {
    constexpr double cell = 1.0 / 60;
    TestRaster raster =
        testsupport::filledRaster(60, 60, {20.0, cell, 0.0, 31.0, 0.0, -cell}, "EPSG:4326",
                                  [](int line, int column) { return 1000.0 + line * 3 + column; });
    for (const double above : {1000.0, 2000.0}) {
        std::vector<double> band = raster.values;
        for (double& value : band) value += above;
        raster.moreBands.push_back(band);
    }
    return raster;
}

std::string multiBandFile(const fs::path& directory) {
    const fs::path path = directory / "bands.tif";
    testsupport::writeRaster(path, threeBands());
    return path.string();
}

// A float grid on the tiles' own cells with a no-data value that a float cannot hold exactly,
// as the EGM96 file has: copied cell for cell.
std::string onGridFile(const fs::path& directory) {
    constexpr double cell = 1.0 / 120;
    constexpr double noData = -88.8888;
    TestRaster raster = testsupport::filledRaster(
        240, 120, {20.0, cell, 0.0, 11.0, 0.0, -cell}, "EPSG:4326",
        [&](int line, int column) { return line == column ? noData : terrain(line, column); });
    raster.type = GDT_Float32;
    raster.noData = noData;
    const fs::path path = directory / "grid.tif";
    testsupport::writeRaster(path, raster);
    return path.string();
}

struct SourceCase {
    const char* name;
    std::function<std::vector<std::string>(const fs::path&)> make;
    Resampling resampling;
    KeySet tiles;
    // Tiles, by their names' numbers, compared with GDAL's warp.
    std::vector<TileKey> compared;
    TileNaming naming{};
    std::optional<int> band;
};

constexpr TileNaming east{LongitudeNumbers::east, LatitudeNumbers::signedDegrees};
constexpr TileNaming fromSouthPole{LongitudeNumbers::signedDegrees, LatitudeNumbers::fromSouthPole};

std::vector<std::string> one(std::string path) {
    return {std::move(path)};
}

const SourceCase cases[] = {
    {"srtm",
     [](const fs::path& d) { return one(srtmFile(d, 46, 8)); },
     Resampling::average,
     keys({{46, 46, 8, 8}}),
     {{46, 8}},
     {},
     {}},
    {"copernicus_six_files",
     [](const fs::path& d) {
         std::vector<std::string> files;
         for (const int latitude : {46, 47}) {
             for (const int longitude : {8, 9, 10}) {
                 files.push_back(copernicusFile(d, latitude, longitude));
             }
         }
         return files;
     },
     Resampling::average,
     keys({{46, 47, 8, 10}}),
     {{46, 8}, {46, 10}, {47, 9}, {47, 10}},
     {},
     {}},
    {"north_pole",
     [](const fs::path& d) { return one(polarFile(d, "EPSG:3413")); },
     Resampling::bilinear,
     keys({{87, 89, -180, 179}}),
     {{89, -180}, {89, 179}, {87, 45}, {88, -45}},
     {},
     {}},
    {"south_pole",
     [](const fs::path& d) { return one(polarFile(d, "EPSG:3031")); },
     Resampling::bilinear,
     keys({{-90, -88, -180, 179}}),
     {{-90, -180}, {-88, 179}, {-89, 0}},
     {},
     {}},
    {"south_pole_from_the_pole",
     [](const fs::path& d) { return one(polarFile(d, "EPSG:3031")); },
     Resampling::bilinear,
     keys({{0, 2, -180, 179}}),
     {{0, -180}},
     fromSouthPole,
     {}},
    {"world_centred_on_180",
     [](const fs::path& d) { return one(worldFile(d)); },
     Resampling::bilinear,
     keys({{-90, 89, -180, 179}}),
     {{0, 179}, {89, -180}, {-90, 179}, {45, 0}},
     {},
     {}},
    {"world_centred_on_180_east",
     [](const fs::path& d) { return one(worldFile(d)); },
     Resampling::bilinear,
     keys({{-90, 89, 0, 359}}),
     {{0, 179}, {0, 180}, {0, 359}},
     east,
     {}},
    {"antimeridian",
     [](const fs::path& d) { return one(antimeridianFile(d)); },
     Resampling::average,
     keys({{50, 50, 179, 179}, {50, 50, -180, -179}}),
     {{50, 179}, {50, -180}, {50, -179}},
     {},
     {}},
    {"antimeridian_east",
     [](const fs::path& d) { return one(antimeridianFile(d)); },
     Resampling::average,
     keys({{50, 50, 179, 181}}),
     {{50, 179}, {50, 180}, {50, 181}},
     east,
     {}},
    {"scale_and_offset",
     [](const fs::path& d) { return one(scaledFile(d)); },
     Resampling::average,
     keys({{50, 50, 10, 10}}),
     {{50, 10}},
     {},
     {}},
    {"three_bands_first",
     [](const fs::path& d) { return one(multiBandFile(d)); },
     Resampling::bilinear,
     keys({{30, 30, 20, 20}}),
     {{30, 20}},
     {},
     {}},
    {"three_bands_third",
     [](const fs::path& d) { return one(multiBandFile(d)); },
     Resampling::bilinear,
     keys({{30, 30, 20, 20}}),
     {{30, 20}},
     {},
     3},
    {"on_the_grid",
     [](const fs::path& d) { return one(onGridFile(d)); },
     Resampling::bilinear,
     keys({{10, 10, 20, 21}}),
     {{10, 20}, {10, 21}},
     {},
     {}},
};

// The tile's south-west corner in degrees from the numbers of its name.
std::pair<int, int> corner(TileKey key, const TileNaming& naming) {
    const int latitude =
        naming.latitudes == LatitudeNumbers::fromSouthPole ? key.latitude - 90 : key.latitude;
    return {latitude, (key.longitude + 540) % 360 - 180};
}

class SourceTable : public testing::TestWithParam<SourceCase> {
  protected:
    // GDAL's source for its own warp: the file, or a mosaic made by its VRT builder.
    std::string reference(const std::vector<std::string>& paths) {
        if (paths.size() == 1) return paths.front();
        const std::string vrt = (sources.path() / "mosaic.vrt").string();
        std::vector<const char*> names;
        for (const std::string& path : paths) names.push_back(path.c_str());
        GDALClose(GDALBuildVRT(vrt.c_str(), static_cast<int>(names.size()), nullptr, names.data(),
                               nullptr, nullptr));
        return vrt;
    }

    void import(const std::vector<std::string>& paths, std::optional<relief::GeoBounds> area) {
        const SourceCase& c = GetParam();
        relief::ImportRequest request;
        request.sources = paths;
        request.directory = tiles.path();
        request.area = area;
        request.naming = c.naming;
        request.band = c.band;
        std::ostringstream out;
        std::ostringstream err;
        relief::runImport(request, out, err);
    }

    testsupport::TemporaryDirectory sources;
    testsupport::TemporaryDirectory tiles;
};

TEST_P(SourceTable, WritesExactlyTheTilesThatHoldItsCellCentresWithGdalsValues) {
    const SourceCase& c = GetParam();
    const std::vector<std::string> paths = c.make(sources.path());

    const relief::RasterSource source(paths, c.band);
    EXPECT_EQ(source.facts().resampling, c.resampling);
    KeySet planned;
    for (const relief::TileSite& site : relief::planTiles(source, std::nullopt, c.naming).tiles) {
        planned.insert({site.key.latitude, site.key.longitude});
    }
    EXPECT_EQ(planned.size(), c.tiles.size());
    EXPECT_TRUE(planned == c.tiles) << difference(c.tiles, planned);

    // A few tiles are imported whole; of many, each compared one is imported alone, by an area
    // of its degree.
    constexpr std::size_t fewTiles = 8;
    if (c.tiles.size() <= fewTiles) import(paths, std::nullopt);
    const std::string gdalSource = reference(paths);
    for (const TileKey& key : c.compared) {
        const auto [south, west] = corner(key, c.naming);
        if (c.tiles.size() > fewTiles) {
            import(paths, relief::GeoBounds{static_cast<double>(south), static_cast<double>(west),
                                            south + 1.0, west + 1.0});
        }
        const std::vector<std::int16_t> expected = testsupport::referenceTile(
            {gdalSource, c.band.value_or(1),
             c.resampling == Resampling::average ? "average" : "bilinear", south, west});
        const std::vector<std::int16_t> written =
            testsupport::fieldAltitudes(tiles.path() / core::tileFileName(key));
        ASSERT_EQ(written.size(), expected.size()) << core::tileFileName(key);
        int wrong = 0;
        for (std::size_t n = 0; n < expected.size(); ++n) {
            if (written[n] == expected[n]) continue;
            if (wrong++ == 0) {
                ADD_FAILURE() << core::tileFileName(key) << " cell " << n << ": " << written[n]
                              << ", GDAL " << expected[n];
            }
        }
        EXPECT_EQ(wrong, 0) << core::tileFileName(key);
    }
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(tiles.path())) {
        names.insert(entry.path().filename().string());
    }
    if (c.tiles.size() <= fewTiles) {
        std::set<std::string> expectedNames;
        for (const auto& [latitude, longitude] : c.tiles) {
            expectedNames.insert(core::tileFileName(TileKey{static_cast<std::int16_t>(latitude),
                                                            static_cast<std::int16_t>(longitude)}));
        }
        EXPECT_EQ(names, expectedNames);
    } else {
        EXPECT_EQ(names.size(), c.compared.size());
    }
}

// SRTM files imported one at a time into one folder, with or without --force: each writes its
// own tile and nothing of its edge into the tile of the file beside it.
TEST(NeighbouringFiles, ImportedOneAtATimeEachWritesOnlyItsOwnTile) {
    testsupport::TemporaryDirectory sources;
    testsupport::TemporaryDirectory tiles;
    const std::string west = srtmFile(sources.path(), 46, 8);
    const std::string east = srtmFile(sources.path(), 46, 9);
    const auto importOne = [&](const std::string& path, relief::Overwrite overwrite) {
        relief::ImportRequest request;
        request.sources = {path};
        request.directory = tiles.path();
        request.overwrite = overwrite;
        std::ostringstream out;
        std::ostringstream err;
        relief::runImport(request, out, err);
        return out.str();
    };
    EXPECT_EQ(importOne(west, relief::Overwrite::refuse),
              "relief-tiles: 1 tiles written, 0 skipped, 0 values clamped, 0 cells without data\n");
    const std::string first = testsupport::fileContents(tiles.path() / "46008.30S");
    for (const relief::Overwrite overwrite :
         {relief::Overwrite::refuse, relief::Overwrite::replace}) {
        EXPECT_EQ(importOne(east, overwrite),
                  "relief-tiles: 1 tiles written, 0 skipped, 0 values clamped, 0 cells without "
                  "data\n");
        EXPECT_EQ(testsupport::fileContents(tiles.path() / "46008.30S"), first);
        fs::remove(tiles.path() / "46009.30S");
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, SourceTable, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

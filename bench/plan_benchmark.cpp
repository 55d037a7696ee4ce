// Prints what relief-tiles import spends planning a few whole-globe sources before it resamples
// anything: the tiles planned and the median time of the plan, of sources in degrees and
// projected ones whose edges cross many tiles, and one whose centres near the equator cannot be
// carried into its pixels at all (each of those tiles carries every centre).
// Run: plan_benchmark [RUNS] (default 5). A benchmark, never a test: it prints figures and
// asserts nothing.

#include <cpl_error.h>
#include <gdal_priv.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tools/relief_tiles/raster_source.h"
#include "tools/relief_tiles/tile_plan.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Source {
    const char* name;
    int width;
    int height;
    std::array<double, 6> geoTransform;
    const char* system;
};

const Source sources[] = {
    {"world grid, 15' cells, EPSG:4326",
     1440,
     721,
     {-180.125, 0.25, 0, 90.125, 0, -0.25},
     "EPSG:4326"},
    {"world Mercator, 10 km cells, EPSG:3857",
     4008,
     4008,
     {-20037508.34, 10000, 0, 20037508.34, 0, -10000},
     "EPSG:3857"},
    {"north polar stereographic, 10,000 km, EPSG:3413",
     1000,
     1000,
     {-5e6, 10000, 0, 5e6, 0, -10000},
     "EPSG:3413"},
    {"south polar stereographic, 12,000 km, EPSG:3031",
     1200,
     1200,
     {-6e6, 10000, 0, 6e6, 0, -10000},
     "EPSG:3031"},
    {"UTM 32N, 2 x 2 cells of 10,000 km, EPSG:32632",
     2,
     2,
     {-1e7, 1e7, 0, 1e7, 0, -1e7},
     "EPSG:32632"},
};

std::string vrt(const Source& source) {
    std::string text = "<VRTDataset rasterXSize=\"" + std::to_string(source.width) +
                       "\" rasterYSize=\"" + std::to_string(source.height) + "\"><SRS>" +
                       source.system + "</SRS><GeoTransform>";
    for (std::size_t n = 0; n < source.geoTransform.size(); ++n) {
        std::array<char, 32> number{};
        std::snprintf(number.data(), number.size(), "%.17g", source.geoTransform[n]);
        text += (n == 0 ? "" : ",") + std::string(number.data());
    }
    return text + "</GeoTransform><VRTRasterBand dataType=\"Int16\" band=\"1\"/></VRTDataset>";
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    GDALAllRegister();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    std::printf("whole-globe plans, median of %d                       tiles    plan ms\n", runs);
    for (const Source& source : sources) {
        const std::string text = vrt(source);
        const relief::RasterSource opened({&text, 1}, std::nullopt);
        std::vector<double> times;
        std::size_t tiles = 0;
        for (int run = 0; run < runs; ++run) {
            const auto start = Clock::now();
            tiles = relief::planTiles(opened, std::nullopt, relief::TileNaming{}).tiles.size();
            times.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        std::printf("  %-50s %8zu %10.1f\n", source.name, tiles, times[times.size() / 2]);
    }
    return 0;
}

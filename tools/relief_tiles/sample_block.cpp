// The sample block's terrain is synthetic: a high plateau of roughly 3,500 to 7,000 units with
// ranges and valleys, computed from global coordinates so that it runs on across the tiles'
// borders.

#include "tools/relief_tiles/sample_block.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/tiles/tile_file_name.h"
#include "tools/relief_tiles/tile_fields.h"
#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tile_writer.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

constexpr int firstLatitude = 30;
constexpr int lastLatitude = 33;
constexpr int firstLongitude = 88;
constexpr int lastLongitude = 91;
constexpr std::uint32_t seed = 0x46455255;

constexpr double lowestUnits = 3500.0;
constexpr double highestUnits = 7000.0;
constexpr double plateauUnits = 5250.0;

// A number in [0, 1) for each lattice point, the same on every machine.
double latticeValue(std::int32_t x, std::int32_t y, std::uint32_t layer) {
    std::uint32_t h = seed ^ (layer * 0x9E3779B9u);
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h ^ (h >> 13)) * 0xC2B2AE35u;
    h ^= static_cast<std::uint32_t>(y) * 0x27D4EB2Fu;
    h = (h ^ (h >> 15)) * 0x85EBCA6Bu;
    h ^= h >> 16;
    return static_cast<double>(h >> 8) / static_cast<double>(1u << 24);
}

double fade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

// Value noise in [0, 1): the lattice values blended smoothly between the points.
double valueNoise(double x, double y, std::uint32_t layer) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    const double tx = fade(x - fx);
    const double ty = fade(y - fy);
    const double bottom =
        std::lerp(latticeValue(ix, iy, layer), latticeValue(ix + 1, iy, layer), tx);
    const double top =
        std::lerp(latticeValue(ix, iy + 1, layer), latticeValue(ix + 1, iy + 1, layer), tx);
    return std::lerp(bottom, top, ty);
}

// Several octaves of value noise, each half as strong and twice as fine; about [-1, 1].
double fractalNoise(double x, double y, int octaves, std::uint32_t layer) {
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum +=
            amplitude * (2.0 * valueNoise(x, y, layer + static_cast<std::uint32_t>(octave)) - 1.0);
        total += amplitude;
        amplitude *= 0.5;
        x *= 2.0;
        y *= 2.0;
    }
    return sum / total;
}

// Sharp crests where the noise crosses its middle: ranges, with broad troughs between them.
double ridges(double x, double y, std::uint32_t layer) {
    double sum = 0.0;
    double amplitude = 1.0;
    double total = 0.0;
    for (int octave = 0; octave < 4; ++octave) {
        const double crest =
            1.0 -
            std::abs(2.0 * valueNoise(x, y, layer + static_cast<std::uint32_t>(octave)) - 1.0);
        sum += amplitude * crest * crest;
        total += amplitude;
        amplitude *= 0.5;
        x *= 2.0;
        y *= 2.0;
    }
    return sum / total;
}

// The altitude at a point given in degrees. The ranges are stretched along a bearing a little
// south of east, as the plateau's ranges run.
double altitude(double longitude, double latitude) {
    // The cosine and sine of the bearing, -0.35 radians from east, written out so that no
    // library function's last digit can change the block.
    constexpr double cosBearing = 0.9393727128473789;
    constexpr double sinBearing = -0.34289780745545134;
    // The ranges wander: their coordinates are bent by a broad noise of their own.
    const double bendX = 0.35 * fractalNoise(longitude * 0.8, latitude * 0.8, 2, 50);
    const double bendY = 0.35 * fractalNoise(longitude * 0.8, latitude * 0.8, 2, 60);
    const double x = longitude + bendX;
    const double y = latitude + bendY;
    const double along = x * cosBearing + y * sinBearing;
    const double across = -x * sinBearing + y * cosBearing;
    const double plateau = 800.0 * fractalNoise(longitude * 0.6, latitude * 0.6, 3, 10);
    const double range = 2800.0 * ridges(along * 0.9, across * 1.7, 20) - 1200.0;
    const double basin =
        -600.0 * std::max(0.0, fractalNoise(longitude * 1.3, latitude * 1.3, 2, 30));
    const double detail = 200.0 * fractalNoise(longitude * 12.0, latitude * 12.0, 3, 40);
    return plateauUnits + plateau + range + basin + detail;
}

// The sample block samples the terrain at the cells' south-west corners, not their centres:
// that is how its tiles have always been made, and its bytes stay the same.
std::vector<double> tileAltitudes(int latitude, int longitude) {
    std::vector<double> altitudes(cellsPerTile);
    for (int n = 0; n < cellsPerTile; ++n) {
        const double y = latitude + static_cast<double>(n / cellsPerDegree) / cellsPerDegree;
        const double x = longitude + static_cast<double>(n % cellsPerDegree) / cellsPerDegree;
        altitudes[static_cast<std::size_t>(n)] =
            std::clamp(altitude(x, y), lowestUnits, highestUnits);
    }
    return altitudes;
}

}  // namespace

void writeSampleBlock(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) throw ToolError("cannot make " + directory.string() + ": " + error.message());
    for (int latitude = firstLatitude; latitude <= lastLatitude; ++latitude) {
        for (int longitude = firstLongitude; longitude <= lastLongitude; ++longitude) {
            const core::TileKey key{static_cast<std::int16_t>(latitude),
                                    static_cast<std::int16_t>(longitude)};
            FieldEncoder encoder;
            writeTile(directory, core::tileFileName(key),
                      encoder.encode(tileAltitudes(latitude, longitude)), Overwrite::replace);
        }
    }
}

}  // namespace relief

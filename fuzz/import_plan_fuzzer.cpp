// The import's plan on any size and placement of a source: opened by GDAL as a VRT of that size
// and geotransform on one of a few coordinate systems, its cells never read, and planned within
// an area of a few degrees anywhere on the globe. A refusal is an outcome the plan defines; any
// other way out of it, and a plan that breaks a property below, is a finding.

#include <cpl_error.h>
#include <gdal_priv.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "fuzz/finding.h"
#include "tools/relief_tiles/command_values.h"
#include "tools/relief_tiles/raster_source.h"
#include "tools/relief_tiles/tile_plan.h"
#include "tools/relief_tiles/tool_error.h"

namespace {

// Geographic (in degrees and in grads), projected across the globe, polar, and none at all.
constexpr std::array<const char*, 9> coordinateSystems{"EPSG:4326",  "EPSG:4269",  "EPSG:4807",
                                                       "EPSG:32632", "EPSG:32660", "EPSG:3857",
                                                       "EPSG:3413",  "EPSG:3031",  ""};

// The input, in this order, each number little-endian: width and height (32 bits), the six
// terms of the geotransform (64-bit doubles, any bits), a byte choosing the coordinate system,
// a byte choosing the naming, and the area's four edges.
class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <typename Number>
    Number next() {
        Number value{};
        std::array<std::uint8_t, sizeof(Number)> bytes{};
        for (std::uint8_t& byte : bytes) byte = at_ < size_ ? data_[at_++] : 0;
        std::memcpy(&value, bytes.data(), sizeof value);
        return value;
    }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::string number(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.17g", value);
    return text.data();
}

// A size GDAL takes: 1 to 2^31 - 1.
int rasterSize(std::uint32_t bits) {
    return static_cast<int>(1 + bits % 0x7fffffffu);
}

std::string vrt(int width, int height, const std::array<double, 6>& geoTransform,
                const char* system) {
    std::string text = "<VRTDataset rasterXSize=\"" + std::to_string(width) + "\" rasterYSize=\"" +
                       std::to_string(height) + "\">";
    if (*system != '\0') text += std::string("<SRS>") + system + "</SRS>";
    text += "<GeoTransform>";
    for (std::size_t n = 0; n < geoTransform.size(); ++n) {
        text += (n == 0 ? "" : ",") + number(geoTransform[n]);
    }
    return text + "</GeoTransform><VRTRasterBand dataType=\"Int16\" band=\"1\"/></VRTDataset>";
}

// A plan costs about the tiles it tests: a whole globe's takes seconds under the sanitizers, and
// minutes where few cell centres can be carried into the source's pixels. Within an area of at
// most these degrees (up to 3 x 5 tiles) an input costs well under a second, wherever the source
// lies and however it is placed; the outline, the poles and the round of longitudes are still
// worked out for the whole source.
constexpr double mostAreaLatitudes = 2.0;
constexpr double mostAreaLongitudes = 4.0;

// The area as import's command line takes it, its north and east brought within the most; none
// when the command line would refuse the text.
std::optional<relief::GeoBounds> area(Input& input) {
    std::string text;
    for (int edge = 0; edge < 4; ++edge) {
        text += (edge == 0 ? "" : ",") + number(input.next<double>());
    }
    relief::GeoBounds bounds;
    try {
        bounds = relief::parseArea(text);
    } catch (const relief::UsageError&) {
        return std::nullopt;
    }
    bounds.north = std::min(bounds.north, bounds.south + mostAreaLatitudes);
    bounds.east = std::min(bounds.east, bounds.west + mostAreaLongitudes);
    return bounds;
}

// The most tiles an area of the most degrees reaches into: its edges may lie within tiles.
constexpr std::size_t mostAreaTiles =
    static_cast<std::size_t>((mostAreaLatitudes + 1) * (mostAreaLongitudes + 1));

void checkPlan(const relief::TilePlan& plan, const relief::GeoBounds& area) {
    fuzz::check(!plan.tiles.empty(), "an empty plan was not refused");
    fuzz::check(plan.tiles.size() <= mostAreaTiles, "a plan of more tiles than the area reaches");
    std::set<std::pair<int, int>> names;
    for (const relief::TileSite& tile : plan.tiles) {
        fuzz::check(tile.latitude >= -90 && tile.latitude <= 89, "a tile off the globe");
        fuzz::check(tile.latitude + 1 > area.south && tile.latitude < area.north,
                    "a tile north or south of the area");
        fuzz::check(names.insert({tile.key.latitude, tile.key.longitude}).second,
                    "two tiles of one name in a plan");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    GDALAllRegister();
    // GDAL's messages for the refused inputs would drown the fuzzer's own.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const int width = rasterSize(input.next<std::uint32_t>());
    const int height = rasterSize(input.next<std::uint32_t>());
    std::array<double, 6> geoTransform{};
    for (double& term : geoTransform) term = input.next<double>();
    const char* system = coordinateSystems[input.next<std::uint8_t>() % coordinateSystems.size()];
    const auto choice = input.next<std::uint8_t>();
    const relief::TileNaming naming{(choice & 1) != 0 ? relief::LongitudeNumbers::east
                                                      : relief::LongitudeNumbers::signedDegrees,
                                    (choice & 2) != 0 ? relief::LatitudeNumbers::fromSouthPole
                                                      : relief::LatitudeNumbers::signedDegrees};
    const std::optional<relief::GeoBounds> bounds = area(input);
    if (!bounds) return 0;
    const std::string source = vrt(width, height, geoTransform, system);
    try {
        const relief::RasterSource opened({&source, 1}, std::nullopt);
        checkPlan(relief::planTiles(opened, bounds, naming), *bounds);
    } catch (const relief::ToolError&) {
        // A refusal, in one line, is what the plan does with a source it cannot take.
    }
    return 0;
}

#include "tools/relief_tiles/tile_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace relief {

namespace {

// Edges computed through a projection land a hair beside a whole degree; an edge this close
// to one is taken as on it, so that a source that ends on a degree touches no tile beyond it.
constexpr double edgeToleranceDegrees = 1e-9;

int firstDegree(double edge) {
    const double nearest = std::round(edge);
    return static_cast<int>(std::abs(edge - nearest) < edgeToleranceDegrees ? nearest
                                                                            : std::floor(edge));
}

// The degree that ends the range, not included.
int endDegree(double edge) {
    const double nearest = std::round(edge);
    return static_cast<int>(std::abs(edge - nearest) < edgeToleranceDegrees ? nearest
                                                                            : std::ceil(edge));
}

}  // namespace

GeoBounds intersection(const GeoBounds& a, const GeoBounds& b) {
    return GeoBounds{std::max(a.south, b.south), std::max(a.west, b.west),
                     std::min(a.north, b.north), std::min(a.east, b.east)};
}

std::vector<core::TileKey> tilesTouched(const GeoBounds& bounds) {
    std::vector<core::TileKey> tiles;
    if (bounds.empty()) return tiles;
    for (int latitude = firstDegree(bounds.south); latitude < endDegree(bounds.north); ++latitude) {
        for (int longitude = firstDegree(bounds.west); longitude < endDegree(bounds.east);
             ++longitude) {
            tiles.push_back(core::TileKey{static_cast<std::int16_t>(latitude),
                                          static_cast<std::int16_t>(longitude)});
        }
    }
    return tiles;
}

}  // namespace relief

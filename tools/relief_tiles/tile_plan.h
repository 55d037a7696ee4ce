#pragma once

#include <optional>
#include <vector>

#include "core/tiles/tile_key.h"
#include "tools/relief_tiles/raster_source.h"
#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tile_naming.h"

namespace relief {

// Where the source lies on the globe, in degrees: its latitudes, and its longitudes in one
// unbroken round from west to east (which may run past 180, or past 360 for a source that
// wraps itself), every longitude when it covers a pole or the whole round.
struct Footprint {
    GeoBounds bounds;
    bool wholeRound = false;
    // The middle of the source's own round of longitudes: a tile is resampled at the longitude
    // within 180 degrees of it.
    double middleLongitude = 0.0;
};

// One tile to import: its south-west corner, the longitude in the source's own round (where
// its cells are resampled), and the key its file is named by.
struct TileSite {
    int latitude = 0;
    int longitude = 0;
    core::TileKey key{};
};

struct TilePlan {
    Footprint footprint;
    // From south to north, each row in the names' order from west to east.
    std::vector<TileSite> tiles;
};

// The tiles that hold at least one of their cell centres inside the source's extent (and inside
// AREA when given): tested in the source's own pixels, so that a file whose edge lies half a
// cell beyond a whole degree, as SRTM and Copernicus files do, writes no tile beyond it. Only
// tiles on the globe, the poles included when the source covers one, and a source across the
// names' end of the round is split there. Raises ToolError when no tile is left, or for a
// source beyond the limits of plan_limits.h: off the globe, or too fine to resample.
TilePlan planTiles(const RasterSource& source, const std::optional<GeoBounds>& area,
                   const TileNaming& naming);

}  // namespace relief

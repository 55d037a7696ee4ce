#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "tools/relief_tiles/raster_source.h"
#include "tools/relief_tiles/source_transformer.h"

namespace relief {

// What an import takes on at most. No real source comes near these; a source beyond them is
// misplaced (metres labelled as degrees) or made to exhaust the machine.

// A source's edges lie on the globe up to this many degrees beyond it: a world grid whose cells
// are centred on the poles or on the antimeridian reaches half a cell past them, up to a cell of
// 4 degrees.
inline constexpr double globeToleranceDegrees = 2.0;
// A source's corners, or its control points, lie at most this many of its units from its
// system's origin: a projection's metres or feet stay within about 10^8 anywhere on the globe.
// GDAL's transformer spends time in proportion to the distance beyond that (minutes from about
// 10^16, for ever beyond), before any check of ours could see where the source lies.
inline constexpr double farthestCoordinate = 1e12;
// Every tile of the globe once.
inline constexpr std::size_t mostPlannedTiles = 180 * 360;
// The warper's window into the source for its smallest piece of a tile, in Float64 cells: a
// source of cells down to about 25 cm stays within it.
inline constexpr double mostWarpWindowBytes = 512.0 * 1024 * 1024;

// Raises ToolError when one of the points (in the source's own system, finite) lies beyond the
// farthest coordinate. Run before the source is given to GDAL's transformer.
void checkNearOrigin(const std::string& shownName, std::span<const Point> points);

// Raises ToolError unless the source's outline, carried into degrees (a point that cannot be
// carried is NaN and left out), lies on the globe: latitudes -90 to 90 and longitudes -180 to
// 360, within the tolerance, as finite numbers.
void checkOnGlobe(const std::string& shownName, std::span<const Point> outline);

// Raises ToolError when resampling the source would need a window beyond the warper's most.
void checkWarpWindow(const SourceFacts& facts);

// Raises ToolError for a plan of more tiles than the globe holds.
void checkTileCount(const std::string& shownName, std::size_t tiles);

}  // namespace relief

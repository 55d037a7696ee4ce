/*
 * Refuses sources and plans beyond what an import takes on. Each check returns without effect when
 * its limit is kept and raises ToolError with the measured numbers when it is not. They cover the
 * raw coordinates, the outline in degrees, the memory of the warper's smallest window and the
 * number of tiles. A value exactly at a limit passes.
 */
#include "tools/relief_tiles/plan_limits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

constexpr double poleLatitude = 90.0;
constexpr double westernmostLongitude = -180.0;
constexpr double easternmostLongitude = 360.0;
// The warper halves its pieces of a tile down to about two cells a side, and reads a few
// source cells beyond each for its resampling.
constexpr double smallestPieceCells = 2.0;
constexpr double resamplingMarginCells = 4.0;
constexpr double windowCellBytes = sizeof(double);
constexpr double bytesPerMegabyte = 1024.0 * 1024.0;

// Up to ten significant digits without trailing zeros: 360 stays 360, and 1e12 comes out as 1e+12.
std::string shortNumber(double value) {
    std::ostringstream text;
    text.precision(10);
    text << value;
    return text.str();
}

}  // namespace

void checkNearOrigin(const std::string& shownName, std::span<const Point> points) {
    for (const Point& p : points) {
        const double distance = std::max(std::abs(p.x), std::abs(p.y));
        if (!(distance > farthestCoordinate)) continue;
        throw ToolError(shownName + ": it lies " + shortNumber(distance) +
                        " units from the origin of its coordinate system, beyond " +
                        shortNumber(farthestCoordinate) +
                        " and any place on the globe: its position may be wrong");
    }
}

void checkOnGlobe(const std::string& shownName, std::span<const Point> outline) {
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // An inside-out box, which the first usable point replaces on all four sides.
    GeoBounds edges{infinity, infinity, -infinity, -infinity};
    for (const Point& p : outline) {
        if (std::isnan(p.x) || std::isnan(p.y)) continue;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            throw ToolError(shownName + ": its edges are not finite numbers of degrees");
        }
        edges = GeoBounds{std::min(edges.south, p.y), std::min(edges.west, p.x),
                          std::max(edges.north, p.y), std::max(edges.east, p.x)};
    }
    // The box is still inside out when every point was NaN; such a source passes, as nothing is
    // known of its place.
    if (edges.south > edges.north) return;
    const double tolerance = globeToleranceDegrees;
    if (edges.south >= -poleLatitude - tolerance && edges.north <= poleLatitude + tolerance &&
        edges.west >= westernmostLongitude - tolerance &&
        edges.east <= easternmostLongitude + tolerance) {
        return;
    }
    throw ToolError(shownName + ": its edges lie off the globe, at latitudes " +
                    shortNumber(edges.south) + " to " + shortNumber(edges.north) +
                    " and longitudes " + shortNumber(edges.west) + " to " +
                    shortNumber(edges.east) +
                    " degrees, beyond -90 to 90 and -180 to 360: its coordinate system may be "
                    "wrong, as for metres labelled as degrees");
}

void checkWarpWindow(const SourceFacts& facts) {
    // The finer of the cell's two sides stands for both directions, which gives the larger window.
    const double finest = std::min(facts.middleCell.across, facts.middleCell.down);
    // A source whose middle cannot be carried into degrees gives no measure.
    if (!std::isfinite(finest) || finest <= 0.0) return;
    // A source cell 100 times finer than a tile's gives 2 x 100 + 4 = 204 cells a side, and 204 x
    // 204 x 8 bytes is about 0.3 MB. The limit is met at 8,192 cells a side, which is 4,094 times
    // finer. A source narrower or lower than that side counts with its own width or height, so a
    // small one passes however fine it is.
    const double side = smallestPieceCells * cellDegrees / finest + resamplingMarginCells;
    const double bytes = std::min<double>(facts.width, side) *
                         std::min<double>(facts.height, side) * windowCellBytes;
    if (bytes <= mostWarpWindowBytes) return;
    throw ToolError(facts.shownName + ": its cells of " + shortNumber(finest) +
                    " degrees are too fine to resample: a window of " +
                    shortNumber(std::round(bytes / bytesPerMegabyte)) + " MB of them, beyond " +
                    shortNumber(mostWarpWindowBytes / bytesPerMegabyte) +
                    " MB (gdalwarp -tr makes them coarser first)");
}

void checkTileCount(const std::string& shownName, std::size_t tiles) {
    if (tiles <= mostPlannedTiles) return;
    throw ToolError(shownName + ": " + std::to_string(tiles) + " tiles planned, more than the " +
                    std::to_string(mostPlannedTiles) + " of the whole globe");
}

}  // namespace relief

/*
 * Lists the one-degree tiles that an area touches. Candidates are taken from a range wider than
 * the area, tested by their cell centres, and only then brought to signed longitudes and given
 * their keys. The finished list must pass the count, must not be empty and must be nameable, or
 * ToolError is raised.
 */
#include "tools/relief_tiles/fetch_degrees.h"

#include <cmath>
#include <string>

#include "tools/relief_tiles/import_report.h"
#include "tools/relief_tiles/plan_limits.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

constexpr int southPole = -90;
constexpr int northernmostTile = 89;
constexpr int degreesRound = 360;
constexpr int halfRound = 180;

// Whether one of the tile edge's cell centres from DEGREE lies within LOW to HIGH.
bool centreWithin(int degree, double low, double high) {
    return cellCentre(degree, 0) <= high && cellCentre(degree, cellsPerDegree - 1) >= low;
}

// The remainder keeps the sign of a negative number, hence the second round added: 190 becomes
// -170, 180 becomes -180 and -181 becomes 179.
int signedLongitude(int longitude) {
    return ((longitude + halfRound) % degreesRound + degreesRound) % degreesRound - halfRound;
}

}  // namespace

std::vector<TileSite> areaTiles(const GeoBounds& area, const TileNaming& naming) {
    std::vector<TileSite> tiles;
    const int firstLatitude = static_cast<int>(std::floor(area.south)) - 1;
    const int lastLatitude = static_cast<int>(std::ceil(area.north));
    const int firstLongitude = static_cast<int>(std::floor(area.west)) - 1;
    const int lastLongitude = static_cast<int>(std::ceil(area.east));
    for (int latitude = firstLatitude; latitude <= lastLatitude; ++latitude) {
        // An area that reaches a pole yields candidates such as 90 or -91, where no tile starts.
        if (latitude < southPole || latitude > northernmostTile) continue;
        if (!centreWithin(latitude, area.south, area.north)) continue;
        for (int longitude = firstLongitude; longitude <= lastLongitude; ++longitude) {
            // Tested before wrapping, since the area's edges may run to 360.
            if (!centreWithin(longitude, area.west, area.east)) continue;
            const int own = signedLongitude(longitude);
            tiles.push_back({latitude, own, namedKey(naming, latitude, own)});
        }
    }
    const std::string shown = "the area";
    checkTileCount(shown, tiles.size());
    if (tiles.empty()) throw ToolError("the area holds no tile's cell centre");
    const std::string unnamed = unviewableLine(tiles, naming, "in the area");
    if (!unnamed.empty()) throw ToolError(unnamed);
    return tiles;
}

}  // namespace relief

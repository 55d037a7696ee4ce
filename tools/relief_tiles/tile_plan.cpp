#include "tools/relief_tiles/tile_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "tools/relief_tiles/centre_test.h"
#include "tools/relief_tiles/plan_limits.h"
#include "tools/relief_tiles/source_transformer.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

// Points along each edge of the source at which its outline is carried into degrees: a
// projected source's edges are curves there. The tiles one degree beyond the outline are
// tested too, for the bulges between the points.
constexpr int edgeSteps = 256;
constexpr int marginDegrees = 1;
constexpr double degreesRound = 360.0;
constexpr double halfRound = degreesRound / 2;
constexpr int southernmostRow = -90;
constexpr int northernmostRow = 89;
constexpr double poleLatitude = 90.0;
// A source this close to a whole round of longitudes is taken as one.
constexpr double wholeRoundTolerance = 1e-9;

std::vector<Point> outline(int width, int height) {
    std::vector<Point> points;
    for (int step = 0; step <= edgeSteps; ++step) {
        const double t = static_cast<double>(step) / edgeSteps;
        points.push_back({t * width, 0.0});
        points.push_back({t * width, static_cast<double>(height)});
        points.push_back({0.0, t * height});
        points.push_back({static_cast<double>(width), t * height});
    }
    return points;
}

double middleLongitude(const SourceFacts& facts, const SourceTransformer& transformer) {
    if (facts.ownLongitudes) return (facts.ownLongitudes->west + facts.ownLongitudes->east) / 2;
    std::array<Point, 1> middle{Point{facts.width / 2.0, facts.height / 2.0}};
    transformer.toGeographic(middle);
    return std::isfinite(middle[0].x) ? middle[0].x : 0.0;
}

// Whether the source's pixels hold the pole at LATITUDE: a projection centred on a pole has
// it inside, where the outline only circles it.
bool holdsPole(double latitude, const SourceFacts& facts, const SourceTransformer& transformer) {
    std::array<Point, 1> pole{Point{0.0, latitude}};
    transformer.toPixels(pole);
    return !std::isnan(pole[0].x) && insideSource(pole[0], facts);
}

Footprint footprintOf(const RasterSource& source, const SourceTransformer& transformer) {
    const SourceFacts& facts = source.facts();
    Footprint footprint;
    footprint.middleLongitude = middleLongitude(facts, transformer);
    std::vector<Point> points = outline(facts.width, facts.height);
    transformer.toGeographic(points);
    // On the globe, the longitudes as the source gives them: every number below stays small.
    checkOnGlobe(facts.shownName, points);
    GeoBounds bounds{
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const Point& p : points) {
        if (std::isnan(p.x) || std::isnan(p.y)) continue;
        // A projection gives longitudes from -180 to 180; around the source's middle they run on
        // unbroken across the antimeridian.
        const double longitude =
            facts.ownLongitudes ? p.x
                                : footprint.middleLongitude +
                                      std::remainder(p.x - footprint.middleLongitude, degreesRound);
        bounds = GeoBounds{std::min(bounds.south, p.y), std::min(bounds.west, longitude),
                           std::max(bounds.north, p.y), std::max(bounds.east, longitude)};
    }
    if (bounds.empty()) {
        throw ToolError(facts.shownName + ": its position cannot be carried into degrees");
    }
    footprint.wholeRound = bounds.east - bounds.west >= degreesRound - wholeRoundTolerance;
    if (!facts.ownLongitudes) {
        for (const double pole : {poleLatitude, -poleLatitude}) {
            if (!holdsPole(pole, facts, transformer)) continue;
            (pole > 0 ? bounds.north : bounds.south) = pole;
            footprint.wholeRound = true;
        }
    }
    bounds.south = std::max(bounds.south, -poleLatitude);
    bounds.north = std::min(bounds.north, poleLatitude);
    footprint.bounds = bounds;
    return footprint;
}

// The longitude congruent to LONGITUDE whose tile's middle lies within half a round of MIDDLE.
int nearMiddle(int longitude, double middle) {
    const double turns = std::floor((middle + halfRound - (longitude + 0.5)) / degreesRound);
    return longitude + static_cast<int>(turns * degreesRound);
}

// The tiles' western longitudes to test, in the source's own round.
std::vector<int> candidateLongitudes(const Footprint& footprint, const TileNaming& naming) {
    std::vector<int> longitudes;
    const auto first = static_cast<long>(std::floor(footprint.bounds.west)) - marginDegrees;
    const auto end = static_cast<long>(std::ceil(footprint.bounds.east)) + marginDegrees;
    if (footprint.wholeRound || end - first >= static_cast<long>(degreesRound)) {
        const int west = westernmostLongitude(naming);
        for (int named = west; named < west + static_cast<int>(degreesRound); ++named) {
            longitudes.push_back(nearMiddle(named, footprint.middleLongitude));
        }
        return longitudes;
    }
    for (long longitude = first; longitude < end; ++longitude) {
        longitudes.push_back(static_cast<int>(longitude));
    }
    return longitudes;
}

std::vector<int> candidateLatitudes(const Footprint& footprint) {
    std::vector<int> latitudes;
    const int first = std::max(
        southernmostRow, static_cast<int>(std::floor(footprint.bounds.south)) - marginDegrees);
    const int last = std::min(northernmostRow,
                              static_cast<int>(std::ceil(footprint.bounds.north)) + marginDegrees);
    for (int latitude = first; latitude <= last; ++latitude) latitudes.push_back(latitude);
    return latitudes;
}

// Which of a tile's rows and columns of cell centres lie inside the area.
std::vector<int> rowsInside(int latitude, const std::optional<GeoBounds>& area) {
    std::vector<int> rows;
    for (int k = 0; k < cellsPerDegree; ++k) {
        const double centre = cellCentre(latitude, k);
        if (!area || (centre >= area->south && centre <= area->north)) rows.push_back(k);
    }
    return rows;
}

std::vector<int> columnsInside(int longitude, const std::optional<GeoBounds>& area) {
    std::vector<int> columns;
    for (int k = 0; k < cellsPerDegree; ++k) {
        // The area's longitudes may be given in either round: the centre counts as inside when
        // it lies there in some round.
        const double centre = cellCentre(longitude, k);
        const bool inside =
            !area ||
            area->west + std::fmod(std::fmod(centre - area->west, degreesRound) + degreesRound,
                                   degreesRound) <=
                area->east;
        if (inside) columns.push_back(k);
    }
    return columns;
}

std::string degreesText(const GeoBounds& b) {
    std::ostringstream text;
    text << "latitudes " << b.south << " to " << b.north << ", longitudes " << b.west << " to "
         << b.east;
    return text.str();
}

}  // namespace

TilePlan planTiles(const RasterSource& source, const std::optional<GeoBounds>& area,
                   const TileNaming& naming) {
    const SourceFacts& facts = source.facts();
    const SourceTransformer transformer(source.dataset(), source.geographic());
    TilePlan plan;
    plan.footprint = footprintOf(source, transformer);
    checkWarpWindow(facts);
    const CentreTest test(facts, transformer);
    const std::vector<int> longitudes = candidateLongitudes(plan.footprint, naming);
    std::vector<std::vector<int>> columns;
    for (const int longitude : longitudes) columns.push_back(columnsInside(longitude, area));
    std::vector<TileCentres> candidates;
    for (const int latitude : candidateLatitudes(plan.footprint)) {
        const std::vector<int> rows = rowsInside(latitude, area);
        candidates.clear();
        for (std::size_t n = 0; n < longitudes.size(); ++n) {
            candidates.push_back(TileCentres{latitude, longitudes[n], rows, columns[n]});
        }
        const std::vector<bool> holding = test.holdingACentre(candidates);
        std::vector<TileSite> row;
        for (std::size_t n = 0; n < candidates.size(); ++n) {
            if (!holding[n]) continue;
            const int longitude = candidates[n].longitude;
            row.push_back(TileSite{latitude, longitude, namedKey(naming, latitude, longitude)});
        }
        std::sort(row.begin(), row.end(), [](const TileSite& a, const TileSite& b) {
            return a.key.longitude < b.key.longitude;
        });
        plan.tiles.insert(plan.tiles.end(), row.begin(), row.end());
    }
    checkTileCount(facts.shownName, plan.tiles.size());
    if (plan.tiles.empty()) {
        const std::string covered = degreesText(plan.footprint.bounds);
        throw ToolError(area ? "the area misses the source, which covers " + covered
                             : "the source holds no tile's cell centre: it covers " + covered);
    }
    return plan;
}

}  // namespace relief

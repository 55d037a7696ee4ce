#include "tools/relief_tiles/tile_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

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

// The centre of cell K (0 to 119) of a tile edge at DEGREE.
double cellCentre(int degree, int k) {
    return degree + (k + 0.5) * cellDegrees;
}

// A longitude brought into the own round of a source in degrees: the warper and the
// transformer carry its longitudes as they are, without going round the globe.
double intoOwnRound(const SourceFacts& facts, double longitude) {
    const auto& own = facts.ownLongitudes;
    if (!own) return longitude;
    if (longitude > own->east && longitude - degreesRound >= own->west) {
        return longitude - degreesRound;
    }
    if (longitude < own->west && longitude + degreesRound <= own->east) {
        return longitude + degreesRound;
    }
    return longitude;
}

bool insideSource(const Point& pixel, const SourceFacts& facts) {
    return pixel.x > 0.0 && pixel.x < facts.width && pixel.y > 0.0 && pixel.y < facts.height;
}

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

bool contiguous(const std::vector<int>& ks) {
    return ks.empty() || ks.back() - ks.front() + 1 == static_cast<int>(ks.size());
}

// Whether any of a tile's chosen cell centres lies inside the source, carried into its pixels.
// Most tiles answer at their first point; a tile beside the source is settled by its ring of
// outer centres when the ring's image stays clear of the source (the image of the ring bounds
// that of the tile), and only a tile on the source's edge has every centre carried.
class CentreTest {
  public:
    CentreTest(const SourceFacts& facts, const SourceTransformer& transformer)
        : facts_(facts), transformer_(transformer) {}

    bool holdsACentre(int latitude, int longitude, const std::vector<int>& rows,
                      const std::vector<int>& columns) const {
        if (rows.empty() || columns.empty()) return false;
        const auto centre = [&](int row, int column) {
            return Point{intoOwnRound(facts_, cellCentre(longitude, column)),
                         cellCentre(latitude, row)};
        };
        std::vector<Point> middle{centre(rows[rows.size() / 2], columns[columns.size() / 2])};
        if (anyInside(middle)) return true;
        if (contiguous(rows) && contiguous(columns)) {
            std::vector<Point> ring;
            for (const int column : columns) ring.push_back(centre(rows.front(), column));
            for (const int row : rows) ring.push_back(centre(row, columns.back()));
            for (auto column = columns.rbegin(); column != columns.rend(); ++column) {
                ring.push_back(centre(rows.back(), *column));
            }
            for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
                ring.push_back(centre(*row, columns.front()));
            }
            if (anyInside(ring)) return true;
            if (ringClearOfSource(ring)) return false;
        }
        std::vector<Point> all;
        for (const int row : rows) {
            for (const int column : columns) all.push_back(centre(row, column));
        }
        return anyInside(all);
    }

  private:
    // Carries the points into pixels in place.
    bool anyInside(std::vector<Point>& points) const {
        transformer_.toPixels(points);
        return std::any_of(points.begin(), points.end(),
                           [&](const Point& p) { return insideSource(p, facts_); });
    }

    // The ring's image (in pixels) and the space between its points, widened by the longest
    // step between them, misses the source.
    bool ringClearOfSource(const std::vector<Point>& ring) const {
        double step = 0.0;
        double left = std::numeric_limits<double>::infinity();
        double top = left;
        double right = -left;
        double bottom = -left;
        for (std::size_t n = 0; n < ring.size(); ++n) {
            const Point& p = ring[n];
            if (std::isnan(p.x) || std::isnan(p.y)) return false;
            const Point& next = ring[(n + 1) % ring.size()];
            step = std::max(step, std::hypot(next.x - p.x, next.y - p.y));
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        if (std::isnan(step)) return false;
        return right + step <= 0.0 || left - step >= facts_.width || bottom + step <= 0.0 ||
               top - step >= facts_.height;
    }

    const SourceFacts& facts_;
    const SourceTransformer& transformer_;
};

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
    for (const int latitude : candidateLatitudes(plan.footprint)) {
        const std::vector<int> rows = rowsInside(latitude, area);
        std::vector<TileSite> row;
        for (const int longitude : longitudes) {
            if (!test.holdsACentre(latitude, longitude, rows, columnsInside(longitude, area))) {
                continue;
            }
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

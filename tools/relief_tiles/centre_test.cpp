#include "tools/relief_tiles/centre_test.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/relief_tiles/tile_grid.h"

namespace relief {

namespace {

constexpr double degreesRound = 360.0;
// A block of at most this many centres carries them all: its middle and ring would be nearly as
// many points, and might still settle nothing.
constexpr std::size_t smallBlockCentres = 16;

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

bool contiguous(std::span<const int> ks) {
    return ks.empty() || ks.back() - ks.front() + 1 == static_cast<int>(ks.size());
}

// KS in two halves, or whole when it holds a single index.
std::vector<std::span<const int>> halves(std::span<const int> ks) {
    if (ks.size() < 2) return {ks};
    return {ks.first(ks.size() / 2), ks.subspan(ks.size() / 2)};
}

bool noneCarried(std::span<const Point> points) {
    return std::all_of(points.begin(), points.end(),
                       [](const Point& p) { return std::isnan(p.x) || std::isnan(p.y); });
}

}  // namespace

bool insideSource(const Point& pixel, const SourceFacts& facts) {
    return pixel.x > 0.0 && pixel.x < facts.width && pixel.y > 0.0 && pixel.y < facts.height;
}

// Some of a tile's chosen rows and columns, each a run of its ascending indices.
struct CentreTest::Block {
    std::span<const int> rows;
    std::span<const int> columns;
    // Where no point of its ring could be carried into pixels, the quarters' rings would fare
    // no better: every centre is carried at once.
    bool everyCentre = false;

    std::size_t centres() const { return rows.size() * columns.size(); }
};

std::vector<bool> CentreTest::holdingACentre(std::span<const TileCentres> tiles) const {
    std::vector<bool> holding(tiles.size(), false);
    // Most tiles answer at their middle centre: those of all the tiles in one batch.
    std::vector<std::size_t> asked;
    std::vector<Point> middles;
    for (std::size_t n = 0; n < tiles.size(); ++n) {
        const TileCentres& tile = tiles[n];
        if (tile.rows.empty() || tile.columns.empty()) continue;
        asked.push_back(n);
        middles.push_back(
            centre(tile, tile.rows[tile.rows.size() / 2], tile.columns[tile.columns.size() / 2]));
    }
    transformer_.toPixels(middles);
    for (std::size_t m = 0; m < asked.size(); ++m) {
        const TileCentres& tile = tiles[asked[m]];
        holding[asked[m]] = insideSource(middles[m], facts_) ||
                            blocksHoldACentre(tile, {Block{tile.rows, tile.columns}});
    }
    return holding;
}

// Level by level: the middles and rings of all the level's blocks (every centre of a small
// block) in one batch, and the blocks left unsettled go on to the next level as quarters.
bool CentreTest::blocksHoldACentre(const TileCentres& tile, std::vector<Block> blocks) const {
    std::vector<Point> points;
    std::vector<Block> ringed;
    std::vector<std::size_t> ringStarts;
    std::vector<Block> next;
    while (!blocks.empty()) {
        points.clear();
        ringed.clear();
        ringStarts.clear();
        next.clear();
        for (const Block& block : blocks) {
            if (block.everyCentre || block.centres() <= smallBlockCentres) {
                for (const int row : block.rows) {
                    for (const int column : block.columns) {
                        points.push_back(centre(tile, row, column));
                    }
                }
                continue;
            }
            points.push_back(centre(tile, block.rows[block.rows.size() / 2],
                                    block.columns[block.columns.size() / 2]));
            // Centres chosen with gaps between them make no ring: their quarters may.
            if (!contiguous(block.rows) || !contiguous(block.columns)) {
                next.push_back(block);
                continue;
            }
            ringed.push_back(block);
            ringStarts.push_back(points.size());
            appendRing(tile, block, points);
        }
        if (anyInside(points)) return true;
        ringStarts.push_back(points.size());
        for (std::size_t n = 0; n < ringed.size(); ++n) {
            const std::span<const Point> ring(points.begin() + ringStarts[n],
                                              points.begin() + ringStarts[n + 1]);
            if (noneCarried(ring)) {
                next.push_back(Block{ringed[n].rows, ringed[n].columns, true});
            } else if (!ringClearOfSource(ring)) {
                next.push_back(ringed[n]);
            }
        }
        blocks.clear();
        for (const Block& block : next) {
            if (block.everyCentre) {
                blocks.push_back(block);
                continue;
            }
            for (const auto rows : halves(block.rows)) {
                for (const auto columns : halves(block.columns)) {
                    blocks.push_back(Block{rows, columns});
                }
            }
        }
    }
    return false;
}

Point CentreTest::centre(const TileCentres& tile, int row, int column) const {
    return Point{intoOwnRound(facts_, cellCentre(tile.longitude, column)),
                 cellCentre(tile.latitude, row)};
}

// The block's outer centres in order round it, from its south-west corner.
void CentreTest::appendRing(const TileCentres& tile, const Block& block,
                            std::vector<Point>& points) const {
    const auto rows = block.rows;
    const auto columns = block.columns;
    for (const int column : columns) points.push_back(centre(tile, rows.front(), column));
    for (const int row : rows) points.push_back(centre(tile, row, columns.back()));
    for (auto column = columns.rbegin(); column != columns.rend(); ++column) {
        points.push_back(centre(tile, rows.back(), *column));
    }
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        points.push_back(centre(tile, *row, columns.front()));
    }
}

// Carries the points into pixels in place.
bool CentreTest::anyInside(std::span<Point> points) const {
    transformer_.toPixels(points);
    return std::any_of(points.begin(), points.end(),
                       [&](const Point& p) { return insideSource(p, facts_); });
}

// The ring's image (in pixels) and the space between its points, widened by the longest step
// between them, misses the source.
bool CentreTest::ringClearOfSource(std::span<const Point> ring) const {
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

}  // namespace relief

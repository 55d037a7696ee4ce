#pragma once

#include <span>
#include <vector>

#include "tools/relief_tiles/raster_source.h"
#include "tools/relief_tiles/source_transformer.h"

namespace relief {

// Whether a point carried into the source's pixels lies strictly inside the source.
bool insideSource(const Point& pixel, const SourceFacts& facts);

// The cell centres of one tile that count: its south-west corner (the longitude in the source's
// own round), and the indices (0 to 119, ascending) of its chosen rows and columns, which the
// caller keeps.
struct TileCentres {
    int latitude = 0;
    int longitude = 0;
    std::span<const int> rows;
    std::span<const int> columns;
};

// Which tiles hold at least one of their chosen cell centres inside the source, carried into
// its pixels. A block of centres is settled by its middle when that lies inside, or by its ring
// of outer centres: inside, or with an image clear of the source (the image of the ring bounds
// that of the block). A block on the source's edge is split in quarters, tested the same way,
// down to blocks small enough to carry every centre. Points go to the transformer in batches:
// one call for many points costs little more than a call for one.
class CentreTest {
  public:
    CentreTest(const SourceFacts& facts, const SourceTransformer& transformer)
        : facts_(facts), transformer_(transformer) {}

    // One answer for each tile, in order.
    std::vector<bool> holdingACentre(std::span<const TileCentres> tiles) const;

  private:
    struct Block;

    bool blocksHoldACentre(const TileCentres& tile, std::vector<Block> blocks) const;
    Point centre(const TileCentres& tile, int row, int column) const;
    void appendRing(const TileCentres& tile, const Block& block, std::vector<Point>& points) const;
    bool anyInside(std::span<Point> points) const;
    bool ringClearOfSource(std::span<const Point> ring) const;

    const SourceFacts& facts_;
    const SourceTransformer& transformer_;
};

}  // namespace relief

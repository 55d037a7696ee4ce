#pragma once

#include <cstdint>

#include "core/tiles/tile_key.h"

namespace core {

// The block of tiles that the viewer shows: tile row i holds latitude base + i, tile column j
// longitude base − (columns − 1) + j, so the named tile is the last of the first row. Both
// passes visit it row by row from the lowest latitude, each row from the lowest longitude.
class TileBlock {
  public:
    static constexpr std::int16_t tileSamples = 120;  // samples along a tile's edge

    TileBlock(TileKey namedTile, std::int16_t rows, std::int16_t columns,
              std::int16_t screenHeight);

    std::int16_t rows() const { return rows_; }
    std::int16_t columns() const { return columns_; }
    TileKey tile(std::int16_t row, std::int16_t column) const;

    // The screen row of tile row i's bottom edge: higher latitudes lie higher on the screen.
    std::int16_t rowOrigin(std::int16_t row) const;
    // The screen column of tile column j's left edge; column 0 of the screen is left free.
    static std::int16_t columnOrigin(std::int16_t column);

  private:
    TileKey namedTile_;
    std::int16_t rows_ = 0;
    std::int16_t columns_ = 0;
    std::int16_t screenHeight_ = 0;
};

}  // namespace core

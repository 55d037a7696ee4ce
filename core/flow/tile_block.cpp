/*
 * Turns block row and column numbers into tile keys and screen origins, in wrapped 16-bit
 * arithmetic.
 */
#include "core/flow/tile_block.h"

#include "core/flow/int16_wrap.h"

namespace core {

TileBlock::TileBlock(TileKey namedTile, std::int16_t rows, std::int16_t columns,
                     std::int16_t screenHeight)
    : namedTile_(namedTile), rows_(rows), columns_(columns), screenHeight_(screenHeight) {}

// With three columns and a named longitude of 91, columns 0 to 2 give 89, 90 and 91.
TileKey TileBlock::tile(std::int16_t row, std::int16_t column) const {
    return TileKey{
        .latitude = wrap16(namedTile_.latitude + row),
        .longitude = wrap16(namedTile_.longitude - (columns_ - 1) + column),
    };
}

std::int16_t TileBlock::rowOrigin(std::int16_t row) const {
    // At height 480, row 3 gives 480 - 360 = 120.
    return wrap16(screenHeight_ - tileSamples * row);
}

std::int16_t TileBlock::columnOrigin(std::int16_t column) {
    return wrap16(tileSamples * column + 1);
}

}  // namespace core

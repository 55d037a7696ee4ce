#include "core/passes/drawing_pass.h"

#include <cmath>

#include "core/flow/int16_wrap.h"
#include "core/passes/colour_index.h"
#include "core/tiles/round_to_int16.h"

namespace core {
namespace {

constexpr double samplesPerRow = TileBlock::tileSamples;

}  // namespace

DrawingPass::DrawingPass(display::Display& display, TileReader& tiles, Commands& commands,
                         PaletteAnimation& palette, Screen screen)
    : display_(display), tiles_(tiles), commands_(commands), palette_(palette), screen_(screen) {}

void DrawingPass::run(const TileBlock& block, std::int16_t lowest, ColourStep step,
                      ColourSpan& span) {
    // Every index gets a colour before anything is drawn; the screen is not cleared, so a
    // restarted pass draws over what is there.
    span = everyIndexButZero;
    palette_.loadGradient(span);
    span = emptySpan;
    for (std::int16_t row = 0; row < block.rows(); ++row) {
        const std::int16_t originY = block.rowOrigin(row);
        for (std::int16_t column = 0; column < block.columns(); ++column) {
            const TileOrigin origin{.x = TileBlock::columnOrigin(column), .y = originY};
            drawTile(block.tile(row, column), origin, lowest, step, span);
        }
    }
}

void DrawingPass::drawTile(TileKey key, TileOrigin origin, std::int16_t lowest, ColourStep step,
                           ColourSpan& span) {
    tiles_.openTile(key);
    // Sample n lies in row ⌊n/120⌋ upward from the tile's bottom edge.
    // Kept on purpose: the tile's last sample, the zero of its final short read, is drawn too,
    // on the bottom row of the tile row above (which overdraws it) or above the screen; a tile
    // of more than 120 × 120 samples draws on past its own rows, and the counter wraps after
    // 32767.
    std::int16_t n = 0;
    do {
        commands_.pollCommands();
        const std::int16_t altitude = tiles_.nextSample();
        const std::int16_t colour = colourIndex(altitude, lowest, step, span);
        const std::int16_t rowInTile = roundToInt16(std::floor(n / samplesPerRow));
        const std::int16_t y = wrap16(origin.y - rowInTile);
        const std::int16_t x = wrap16(origin.x + n % TileBlock::tileSamples);
        if (inside(x, y)) display_.plot(x, y, colour);
        n = wrap16(n + 1);
    } while (!tiles_.atEnd());
    tiles_.closeTile();
}

}  // namespace core

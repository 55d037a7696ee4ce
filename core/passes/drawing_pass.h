#pragma once

#include <cstdint>

#include "core/commands/commands.h"
#include "core/flow/tile_block.h"
#include "core/palette/palette_animation.h"
#include "core/passes/altitude_range.h"
#include "core/passes/colour_span.h"
#include "core/passes/colour_step.h"
#include "core/tiles/tile_reader.h"
#include "display/display.h"

namespace core {

// The second pass: every sample of the block becomes one pixel of a plan view, its colour index
// chosen by its altitude. The picture is drawn in file order straight onto the screen.
class DrawingPass {
  public:
    // The plot window of a W × H screen: 1 ≤ x ≤ W − 2, 1 ≤ y ≤ H − 2.
    struct Screen {
        std::int16_t width = 0;
        std::int16_t height = 0;
    };

    DrawingPass(display::Display& display, TileReader& tiles, Commands& commands,
                PaletteAnimation& palette, Screen screen);

    // Starts afresh every time: a first gradient over every index but 0, an empty span, and
    // every tile read again. The span grows while the pass runs, for S and the endless loop.
    void run(const TileBlock& block, std::int16_t lowest, ColourStep step, ColourSpan& span);

  private:
    struct TileOrigin {
        std::int16_t x = 0;
        std::int16_t y = 0;
    };

    void drawTile(TileKey key, TileOrigin origin, std::int16_t lowest, ColourStep step,
                  ColourSpan& span);
    bool inside(std::int16_t x, std::int16_t y) const {
        return 0 < y && y < screen_.height - 1 && 0 < x && x < screen_.width - 1;
    }

    display::Display& display_;
    TileReader& tiles_;
    Commands& commands_;
    PaletteAnimation& palette_;
    Screen screen_;
};

}  // namespace core

#pragma once

#include "core/commands/commands.h"
#include "core/flow/tile_block.h"
#include "core/passes/altitude_range.h"
#include "core/passes/status_screen.h"
#include "core/tiles/tile_reader.h"

namespace core {

// The first pass: reads every tile of the block once to find the lowest and highest altitude,
// while the status screen shows the file being read and, after each tile row, the range so far.
class SurveyPass {
  public:
    SurveyPass(TileReader& tiles, StatusScreen& status, Commands& commands);

    // The status screen must be set up already.
    AltitudeRange run(const TileBlock& block);

  private:
    void surveyTile(TileKey key, AltitudeRange& range);

    TileReader& tiles_;
    StatusScreen& status_;
    Commands& commands_;
};

}  // namespace core

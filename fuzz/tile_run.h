#pragma once

#include "console/console.h"
#include "fuzz/tile_workspace.h"
#include "pc/machine.h"

namespace fuzz {

// One machine for a whole fuzz run, with the console's hold on it as the programs have it (DOS's
// critical errors become run-time errors): making them anew for every input would cost more
// than reading the tile.
struct TileRun {
    TileWorkspace workspace;
    pc::Machine machine;
    console::Console console{machine};
};

inline TileRun& tileRun() {
    static TileRun theRun;
    return theRun;
}

}  // namespace fuzz

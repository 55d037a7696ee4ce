#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>

#include "tools/relief_tiles/tile_scan.h"

namespace relief {

// What a file must be for check to pass it.
enum class Strictness {
    viewerReads,  // read without a field that stops the viewer
    wholeTile,    // that, and a whole tile (check --strict)
};

// relief-tiles check [--strict] FILE...: a report of each file on OUT; 0 when every file
// passes, 1 when any fails, is refused by the viewer at its open, or cannot be read (said on
// ERR).
int runCheck(std::span<const std::filesystem::path> files, Strictness strictness, std::ostream& out,
             std::ostream& err);

}  // namespace relief

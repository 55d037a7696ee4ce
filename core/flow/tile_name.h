#pragma once

#include <string_view>

#include "console/console.h"
#include "core/flow/viewer_profile.h"
#include "core/tiles/tile_key.h"

namespace core {

// The tile name from the command tail, or the profile's default when the tail is shorter than
// a name. A tail long enough to be a name but without ".30S" shows nothing: it is refused with
// one line on standard error, and the program ends.
console::Text obtainTileName(console::Console& console, const ViewerProfile& profile);

// The tile that the name names: its first two characters give the latitude, the next three
// the longitude.
TileKey namedTile(std::string_view tileName);

}  // namespace core

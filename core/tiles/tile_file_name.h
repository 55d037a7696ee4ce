#pragma once

#include <string>

#include "core/tiles/tile_key.h"

namespace core {

// The file of a tile in the current directory: the latitude, the longitude and ".30S", with
// one "0" put in front of a longitude below 10 and another in front of one below 100, so that
// (30, 91) is "30091.30S" and (2, -1) is "200-1.30S".
std::string tileFileName(TileKey key);

}  // namespace core

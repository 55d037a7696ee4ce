#pragma once

#include <string_view>

#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tile_naming.h"

namespace relief {

// The values of import's options, from their text on the command line. Each raises UsageError
// with the one line that says what is wrong with the text.

// --area SOUTH,WEST,NORTH,EAST: four numbers of degrees, south below north and west below
// east, on the globe: latitudes within -90 to 90, longitudes within -180 to 360 (so that an
// area across the antimeridian can be given either way round), at most once round it.
GeoBounds parseArea(std::string_view text);

// --band N or --threads N, named by OPTION: a whole number from 1.
int parseCount(std::string_view option, std::string_view text);

// --longitudes signed|east.
LongitudeNumbers parseLongitudes(std::string_view text);

// --latitudes signed|from-south-pole.
LatitudeNumbers parseLatitudes(std::string_view text);

}  // namespace relief

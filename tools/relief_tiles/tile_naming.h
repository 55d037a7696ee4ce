#pragma once

#include "core/tiles/tile_key.h"

namespace relief {

// How a tile's degrees become the numbers of its file name. The viewers read a block's
// latitude from two characters and its longitude from three, so the signed numbers reach only
// part of the globe; the other numberings put the rest within their reach.
enum class LongitudeNumbers {
    signedDegrees,  // -180 to 179, west of Greenwich negative
    east,           // 0 to 359, east of Greenwich all the way round
};
enum class LatitudeNumbers {
    signedDegrees,  // -90 to 89, south of the equator negative
    fromSouthPole,  // 0 to 179, counted north from the South Pole
};

struct TileNaming {
    LongitudeNumbers longitudes = LongitudeNumbers::signedDegrees;
    LatitudeNumbers latitudes = LatitudeNumbers::signedDegrees;
};

// The longitude at the western end of the names' round of 360 degrees.
int westernmostLongitude(const TileNaming& naming);

// The key a tile's file is named by, for the tile whose south-west corner lies at LATITUDE
// (-90 to 89) and LONGITUDE (any whole degree; taken round the globe into the names' range).
core::TileKey namedKey(const TileNaming& naming, int latitude, int longitude);

// Whether some viewer can name a block that holds the tile: FERU-3 or FERU-2, whose block
// names give its south-eastern tile's latitude in two characters (-9 to 99) and longitude in
// three (-99 to 999), the block reaching up to three tiles north and two west of it.
bool viewable(core::TileKey key);

}  // namespace relief

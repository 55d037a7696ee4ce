#include "tools/relief_tiles/tile_naming.h"

#include <cstdint>

namespace relief {

namespace {

constexpr int degreesRound = 360;
constexpr int southPoleLatitude = -90;
// What the viewers' block names reach: the latitude's two characters -9 to 99 and the
// longitude's three -99 to 999, FERU-2's block four tiles tall and both three tiles wide.
constexpr int lowestNamedLatitude = -9;
constexpr int highestNamedLatitude = 99;
constexpr int lowestNamedLongitude = -99;
constexpr int highestNamedLongitude = 999;
constexpr int tallestBlockRows = 4;
constexpr int blockColumns = 3;

}  // namespace

int westernmostLongitude(const TileNaming& naming) {
    return naming.longitudes == LongitudeNumbers::east ? 0 : -degreesRound / 2;
}

core::TileKey namedKey(const TileNaming& naming, int latitude, int longitude) {
    const int west = westernmostLongitude(naming);
    const int named = west + ((longitude - west) % degreesRound + degreesRound) % degreesRound;
    const int latitudeNumber = naming.latitudes == LatitudeNumbers::fromSouthPole
                                   ? latitude - southPoleLatitude
                                   : latitude;
    return core::TileKey{static_cast<std::int16_t>(latitudeNumber),
                         static_cast<std::int16_t>(named)};
}

bool viewable(core::TileKey key) {
    return key.latitude >= lowestNamedLatitude &&
           key.latitude <= highestNamedLatitude + tallestBlockRows - 1 &&
           key.longitude >= lowestNamedLongitude - (blockColumns - 1) &&
           key.longitude <= highestNamedLongitude;
}

}  // namespace relief

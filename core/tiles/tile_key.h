#pragma once

#include <cstdint>

namespace core {

// One tile: latitude and longitude in whole degrees, as the tile names write them.
struct TileKey {
    std::int16_t latitude = 0;
    std::int16_t longitude = 0;
};

}  // namespace core

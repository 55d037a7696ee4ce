#include "core/tiles/tile_file_name.h"

namespace core {

std::string tileFileName(TileKey key) {
    std::string longitude = std::to_string(key.longitude);
    // Two separate signed tests, so a negative longitude gets both zeros before its sign.
    if (key.longitude < 10) longitude.insert(0, "0");
    if (key.longitude < 100) longitude.insert(0, "0");
    return std::to_string(key.latitude) + longitude + ".30S";
}

}  // namespace core

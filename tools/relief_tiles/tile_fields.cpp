#include "tools/relief_tiles/tile_fields.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace relief {

std::string FieldEncoder::encode(std::span<const double> altitudes) {
    std::string bytes;
    bytes.reserve(altitudes.size() * fieldBytes);
    for (const double altitude : altitudes) append(bytes, altitude);
    return bytes;
}

void FieldEncoder::append(std::string& bytes, double altitude) {
    // Rounded as a double first, so that values far beyond a long are compared, never converted.
    const double rounded = std::round(altitude);
    long whole = 0;
    if (rounded > static_cast<double>(highestFieldAltitude)) {
        whole = highestFieldAltitude;
        ++clamped_;
    } else if (!(rounded >= static_cast<double>(lowestFieldAltitude))) {
        whole = lowestFieldAltitude;
        ++clamped_;
    } else {
        whole = static_cast<long>(rounded);
    }
    std::array<char, fieldBytes + 1> field{};
    std::snprintf(field.data(), field.size(), "%5ld", whole);
    bytes.append(field.data(), fieldBytes);
}

}  // namespace relief

#include "tools/relief_tiles/tile_fields.h"

#include <array>
#include <charconv>
#include <cmath>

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
    // Right-aligned with blanks; every whole number in the range fits in the field.
    std::array<char, fieldBytes> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), whole).ptr;
    const auto length = static_cast<std::size_t>(end - digits.data());
    bytes.append(fieldBytes - length, ' ');
    bytes.append(digits.data(), length);
}

}  // namespace relief

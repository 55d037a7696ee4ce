#include "tools/relief_tiles/tile_fields.h"

#include <array>
#include <cstring>

namespace relief {

namespace {

constexpr int decimalBase = 10;

// The altitude rounded to a whole number, halves away from zero, and clamped into what a field
// holds. Compared as a double first, so that values far beyond a long are never converted; the
// fraction that truncation leaves is exact, so a value just below a half is never rounded up.
long wholeAltitude(double altitude, std::size_t& clamped) {
    constexpr double half = 0.5;
    if (altitude >= static_cast<double>(highestFieldAltitude) + half) {
        ++clamped;
        return highestFieldAltitude;
    }
    if (!(altitude > static_cast<double>(lowestFieldAltitude) - half)) {
        ++clamped;
        return lowestFieldAltitude;
    }
    long whole = static_cast<long>(altitude);
    const double fraction = altitude - static_cast<double>(whole);
    if (fraction >= half) ++whole;
    if (fraction <= -half) --whole;
    return whole;
}

constexpr auto altitudeCount =
    static_cast<std::size_t>(highestFieldAltitude - lowestFieldAltitude + 1);

// The fields of every altitude a field holds, side by side: a tile's 14,400 fields are then
// copies of 5 bytes each.
const std::array<char, altitudeCount * fieldBytes>& fieldTable() {
    static const auto table = [] {
        std::array<char, altitudeCount * fieldBytes> fields{};
        fields.fill(' ');
        for (long whole = lowestFieldAltitude; whole <= highestFieldAltitude; ++whole) {
            // Right-aligned with blanks; every whole number in the range fits.
            char* field = fields.data() + (whole - lowestFieldAltitude) * fieldBytes;
            unsigned long digits = whole < 0 ? static_cast<unsigned long>(-whole) : whole;
            int at = fieldBytes - 1;
            do {
                field[at--] = static_cast<char>('0' + digits % decimalBase);
                digits /= decimalBase;
            } while (digits != 0);
            if (whole < 0) field[at] = '-';
        }
        return fields;
    }();
    return table;
}

}  // namespace

std::string FieldEncoder::encode(std::span<const double> altitudes) {
    const char* table = fieldTable().data();
    std::string bytes(altitudes.size() * fieldBytes, ' ');
    char* field = bytes.data();
    for (const double altitude : altitudes) {
        const long whole = wholeAltitude(altitude, clamped_);
        std::memcpy(field, table + (whole - lowestFieldAltitude) * fieldBytes, fieldBytes);
        field += fieldBytes;
    }
    return bytes;
}

}  // namespace relief

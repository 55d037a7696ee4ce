/*
 * Turns the text of option values into checked numbers and enumerators, raising UsageError at the
 * first thing wrong and keeping no state between calls. An area is cut at its commas, each piece
 * goes through the strict number reader, and the four edges are then judged together: first their
 * order, then their place on the globe, then their span. Counts are read as strictly, and the
 * numbering words must match exactly, case included.
 */
#include "tools/relief_tiles/command_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

constexpr std::size_t areaEdges = 4;
constexpr double poleLatitude = 90.0;
constexpr double lowestLongitude = -180.0;
constexpr double highestLongitude = 360.0;
constexpr double degreesRound = 360.0;

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// from_chars takes "inf" and "nan", which are no degrees.
double degrees(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole piece: from_chars skips no blanks and takes no plus sign, so
    // " 46", "+46" and "46N" all fail, as does an empty piece.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        throw UsageError("--area: not a number of degrees: " + quoted(text));
    }
    return value;
}

bool within(double value, double lowest, double highest) {
    return value >= lowest && value <= highest;
}

}  // namespace

GeoBounds parseArea(std::string_view text) {
    std::array<double, areaEdges> edges{};
    for (std::size_t n = 0; n < areaEdges; ++n) {
        const std::size_t comma = text.find(',');
        // A comma must be missing at the last piece and at no other: "1,2,3" runs out at n = 2,
        // and "1,2,3,4,5" still has one at n = 3.
        if ((comma == std::string_view::npos) != (n == areaEdges - 1)) {
            throw UsageError("--area takes SOUTH,WEST,NORTH,EAST");
        }
        edges[n] = degrees(text.substr(0, comma));
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    const GeoBounds area{edges[0], edges[1], edges[2], edges[3]};
    if (area.empty()) throw UsageError("--area: SOUTH must be below NORTH and WEST below EAST");
    if (!within(area.south, -poleLatitude, poleLatitude) ||
        !within(area.north, -poleLatitude, poleLatitude)) {
        throw UsageError("--area: SOUTH and NORTH must lie within -90 and 90");
    }
    if (!within(area.west, lowestLongitude, highestLongitude) ||
        !within(area.east, lowestLongitude, highestLongitude)) {
        throw UsageError("--area: WEST and EAST must lie within -180 and 360");
    }
    // Both edges can be in range and still span too much: -180 to 360 is 540 degrees.
    if (area.east - area.west > degreesRound) {
        throw UsageError("--area: EAST must lie at most 360 degrees east of WEST");
    }
    return area;
}

int parseCount(std::string_view option, std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for int comes back as an error, "2.5" stops at the point, and 0 parses
    // but is below 1.
    if (error != std::errc{} || end != text.data() + text.size() || value < 1) {
        throw UsageError(std::string(option) + " takes a whole number of 1 or more, not " +
                         quoted(text));
    }
    return value;
}

LongitudeNumbers parseLongitudes(std::string_view text) {
    if (text == "signed") return LongitudeNumbers::signedDegrees;
    if (text == "east") return LongitudeNumbers::east;
    throw UsageError("--longitudes takes signed or east, not " + quoted(text));
}

LatitudeNumbers parseLatitudes(std::string_view text) {
    if (text == "signed") return LatitudeNumbers::signedDegrees;
    if (text == "from-south-pole") return LatitudeNumbers::fromSouthPole;
    throw UsageError("--latitudes takes signed or from-south-pole, not " + quoted(text));
}

}  // namespace relief

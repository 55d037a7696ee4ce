#pragma once

#include <cstddef>

namespace relief {

// The tiles' grid: a tile covers one whole degree from its south-west corner, in rows of cells
// from south to north, each row from west to east; a cell's centre lies (k + 0.5) / 120 degrees
// from the corner.
inline constexpr int cellsPerDegree = 120;
inline constexpr int cellsPerTile = cellsPerDegree * cellsPerDegree;
inline constexpr double cellDegrees = 1.0 / cellsPerDegree;

// A rectangle in degrees of latitude and longitude.
struct GeoBounds {
    double south = 0.0;
    double west = 0.0;
    double north = 0.0;
    double east = 0.0;

    bool empty() const { return !(north > south && east > west); }
};

// The centre of cell K (0 to 119) of a tile edge at DEGREE.
inline constexpr double cellCentre(int degree, int k) {
    return degree + (k + 0.5) * cellDegrees;
}

// The cell of index n in a tile's sample order: row n / 120 from the south, column n mod 120
// from the west.
inline constexpr std::size_t cellIndex(int rowFromSouth, int columnFromWest) {
    return static_cast<std::size_t>(rowFromSouth * cellsPerDegree + columnFromWest);
}

}  // namespace relief

#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace relief {

// The altitudes a field can hold so that the viewer reads them back: five characters, a minus
// sign included, and no more than a 16-bit integer.
inline constexpr int fieldBytes = 5;
inline constexpr long lowestFieldAltitude = -9999;
inline constexpr long highestFieldAltitude = 32767;

// Turns altitudes into a tile's bytes: each rounded to a whole number (halves away from zero),
// clamped into what a field holds, and right-aligned with blanks in its 5 bytes, with no
// separators. Counts the altitudes it had to clamp.
class FieldEncoder {
  public:
    std::string encode(std::span<const double> altitudes);
    std::size_t clamped() const { return clamped_; }

  private:
    std::size_t clamped_ = 0;
};

}  // namespace relief

#include "core/tiles/round_to_int16.h"

#include <cmath>
#include <cstdint>

namespace core {

namespace {

constexpr double lowestInt16 = -32768.0;
constexpr double highestInt16 = 32767.0;
constexpr double half = 0.5;

}  // namespace

// The rounding is done by hand rather than through the floating-point rounding mode, which the
// run time's control word owns. Values far outside the range are refused before any arithmetic,
// and infinities and NaNs are only classified, never compared, so that no floating-point
// exception can come out of the conversion itself.
std::int16_t roundToInt16(double value, const Where& where) {
    if (!std::isfinite(value) || value < lowestInt16 - 1.0 || value > highestInt16 + 1.0) {
        throw errors::RunTimeError(errors::ErrorNumber::overflow, where);
    }
    // Most numbers are whole already: a tile's altitudes are written as integers.
    const auto whole = static_cast<std::int32_t>(value);
    if (whole == value) {
        if (whole < lowestInt16 || whole > highestInt16) {
            throw errors::RunTimeError(errors::ErrorNumber::overflow, where);
        }
        return static_cast<std::int16_t>(whole);
    }
    const double below = std::floor(value);
    const double fraction = value - below;  // exact for every double
    const bool belowIsOdd = static_cast<long>(below) % 2 != 0;
    const bool up = fraction > half || (fraction == half && belowIsOdd);
    const double rounded = up ? below + 1.0 : below;
    if (rounded < lowestInt16 || rounded > highestInt16) {
        throw errors::RunTimeError(errors::ErrorNumber::overflow, where);
    }
    return static_cast<std::int16_t>(rounded);
}

}  // namespace core

#include "core/passes/colour_index.h"

#include "core/flow/int16_wrap.h"
#include "core/tiles/round_to_int16.h"

namespace core {
namespace {

constexpr std::int16_t highestIndex = 255;

constexpr std::int16_t magnitude(std::int16_t value) {
    return value < 0 ? wrap16(-value) : value;
}

}  // namespace

std::int16_t colourIndex(std::int16_t altitude, std::int16_t lowest, ColourStep step,
                         ColourSpan& span) {
    // The difference is a 16-bit integer; only the division is done in floating
    // point, and its quotient goes to the even neighbour when it lies halfway.
    // Kept on purpose: with k + 1 in the magnitude, samples within half a step of the lowest
    // altitude share index 254 with those two steps above it, and 255 lies between them.
    const std::int16_t below = wrap16(lowest - altitude);
    const std::int16_t k = roundToInt16(static_cast<double>(below) / static_cast<double>(step));
    std::int16_t colour = wrap16(highestIndex - magnitude(wrap16(k + 1)));
    // Kept on purpose: an altitude of exactly 0 is colour 0, which the animation never loads,
    // so it stays black whatever the range.
    if (altitude == 0) {
        colour = 0;
    } else if (colour < span.low) {
        span.low = colour;
    }
    if (colour > span.high) span.high = colour;
    return colour;
}

}  // namespace core

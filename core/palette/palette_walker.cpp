/*
 * Walks three independent colour components one level per step, reversing each one after it passes
 * a bound.
 */
#include "core/palette/palette_walker.h"

namespace core {
namespace {

constexpr std::int16_t highestLevelBeforeTurn = 61;
constexpr std::int16_t lowestLevelBeforeTurn = 10;

}  // namespace

PaletteWalker::PaletteWalker(std::int16_t red, std::int16_t green, std::int16_t blue)
    : red_{.level = red, .direction = 1},
      green_{.level = green, .direction = 1},
      blue_{.level = blue, .direction = 1} {}

void PaletteWalker::step() {
    move(red_);
    move(green_);
    move(blue_);
}

// Start levels need to lie from 9 to 61: from 61 the walk goes 62, 61, 60, but from 5 it would
// flip at every step between 6 and 5.
void PaletteWalker::move(Component& component) {
    component.level = static_cast<std::int16_t>(component.level + component.direction);
    if (component.level > highestLevelBeforeTurn || component.level < lowestLevelBeforeTurn) {
        component.direction = static_cast<std::int16_t>(-component.direction);
    }
}

}  // namespace core

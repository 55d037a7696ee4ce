#include "core/palette/palette_animation.h"

#include <cmath>
#include <utility>

#include "core/palette/palette_walker.h"
#include "core/tiles/round_to_int16.h"

namespace core {

PaletteAnimation::PaletteAnimation(display::Display& display, StartLevels startLevels,
                                   RandomSource random)
    : display_(display), startLevels_(startLevels), random_(std::move(random)) {}

void PaletteAnimation::loadGradient(const ColourSpan& span) {
    // The three start levels are drawn in the order red, green, blue.
    const std::int16_t red = startLevel();
    const std::int16_t green = startLevel();
    const std::int16_t blue = startLevel();
    PaletteWalker walker(red, green, blue);
    // Kept on purpose: a span that reaches below index 0, from an altitude span wider than 255
    // steps, loads the registers of the negative indexes' low 8 bits. The index runs in int so
    // that the loop cannot wrap.
    for (int index = span.low; index <= span.high; ++index) {
        walker.step();
        display_.setPaletteEntry(static_cast<std::int16_t>(index), walker.red(), walker.green(),
                                 walker.blue());
    }
}

std::int16_t PaletteAnimation::startLevel() {
    const double spread = std::floor(static_cast<double>(startLevels_.range) * random_());
    return roundToInt16(spread + startLevels_.base);
}

}  // namespace core

#pragma once

#include <cstdint>
#include <functional>

#include "core/passes/colour_span.h"
#include "display/display.h"

namespace core {

// Where the gradients take their random numbers from: fresh numbers in [0, 1).
using RandomSource = std::function<float()>;

// The spread of a gradient's start levels: base + ⌊range·r⌋ for a random r.
struct StartLevels {
    std::int16_t base = 0;
    std::int16_t range = 0;
};

// Recolours the picture without redrawing it: loads the palette registers of a colour span
// with a smooth gradient from random start levels.
class PaletteAnimation {
  public:
    PaletteAnimation(display::Display& display, StartLevels startLevels, RandomSource random);

    // One register at a time from low up to high; an empty span loads nothing. Each register
    // is the one given by the low 8 bits of its index, which the display takes care of.
    void loadGradient(const ColourSpan& span);

  private:
    std::int16_t startLevel();

    display::Display& display_;
    StartLevels startLevels_;
    RandomSource random_;
};

}  // namespace core

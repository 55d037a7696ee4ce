#pragma once

#include <cstdint>

#include "core/passes/altitude_range.h"

namespace core {

// Altitude units per colour index: 20, 40, 60 or 80.
using ColourStep = std::int16_t;

// The smallest step that maps the range's span onto at most 255 colour indexes.
ColourStep chooseColourStep(const AltitudeRange& range);

}  // namespace core

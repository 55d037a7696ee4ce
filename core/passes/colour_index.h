#pragma once

#include <cstdint>

#include "core/passes/colour_span.h"
#include "core/passes/colour_step.h"

namespace core {

// The colour index of a sample: 254 at the lowest altitude, 255 one step above it, then one
// index less per step; altitude exactly 0 is always colour 0. The span grows to take the index.
std::int16_t colourIndex(std::int16_t altitude, std::int16_t lowest, ColourStep step,
                         ColourSpan& span);

}  // namespace core

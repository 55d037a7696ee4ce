#include "core/passes/colour_step.h"

#include <array>

#include "core/flow/int16_wrap.h"

namespace core {
namespace {

struct StepBand {
    std::int16_t widestSpan;  // each bound is 255 times its band's step
    ColourStep step;
};

constexpr std::array<StepBand, 3> stepBands{{
    // widest span   step
    {5100, 20},
    {10200, 40},
    {15300, 60},
}};
constexpr ColourStep widestStep = 80;

}  // namespace

ColourStep chooseColourStep(const AltitudeRange& range) {
    // The span is a 16-bit difference: it wraps for extreme ranges, and a negative one takes
    // the finest step.
    const std::int16_t span = wrap16(range.highest - range.lowest);
    for (const StepBand& band : stepBands) {
        if (span <= band.widestSpan) return band.step;
    }
    return widestStep;
}

}  // namespace core

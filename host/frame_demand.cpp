/*
 * Decides whether a new frame is needed by comparing its inputs with those that presented()
 * stored.
 */
#include "host/frame_demand.h"

namespace host {

bool FrameDemand::due(const FrameInputs& now, WindowVisibility visibility) const {
    if (visibility == WindowVisibility::hidden) return false;
    // Without a stored frame this returns, so the comparisons below can dereference shown_.
    if (repaint_ || !shown_) return true;
    const bool phaseTurned = blink_ == FrameBlink::blinking && now.phase != shown_->phase;
    return now.changes != shown_->changes || now.outputWidth != shown_->outputWidth ||
           now.outputHeight != shown_->outputHeight || phaseTurned;
}

void FrameDemand::presented(const FrameInputs& inputs, FrameBlink blink) {
    shown_ = inputs;
    blink_ = blink;
    repaint_ = false;
}

}  // namespace host

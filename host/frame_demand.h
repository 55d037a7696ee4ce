#pragma once

#include <cstdint>
#include <optional>

#include "host/display_frame.h"
#include "pc/vga/scanout.h"

namespace host {

// What a frame of the window would be made of: the VGA's count of changes, loaded before the
// scan, the blink phase, and the renderer's output size in pixels.
struct FrameInputs {
    std::uint64_t changes = 0;
    pc::BlinkPhase phase = pc::BlinkPhase::shown;
    int outputWidth = 0;
    int outputHeight = 0;
};

enum class WindowVisibility { shown, hidden };

// Whether the window scans and presents a frame: when the display has changed since the frame
// it last presented, the blink phase has turned on a picture that blinks, the renderer's output
// has another size, or the window system wants the picture painted again. A hidden or
// minimised window presents nothing; what it was asked to paint waits until it is shown.
class FrameDemand {
  public:
    // The window system has lost the picture or shows the window anew (exposed, shown,
    // restored, resized, full screen).
    void repaint() { repaint_ = true; }
    bool repaintWanted(WindowVisibility visibility) const {
        return repaint_ && visibility == WindowVisibility::shown;
    }

    bool due(const FrameInputs& now, WindowVisibility visibility) const;
    // The frame made of these inputs is on the screen.
    void presented(const FrameInputs& inputs, FrameBlink blink);

  private:
    // None before the first frame, which is always due.
    std::optional<FrameInputs> shown_;
    FrameBlink blink_ = FrameBlink::steady;
    bool repaint_ = false;
};

}  // namespace host

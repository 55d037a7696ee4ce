#pragma once

#include <string_view>

#include "console/console.h"
#include "core/flow/viewer_profile.h"
#include "core/palette/palette_animation.h"
#include "core/passes/colour_span.h"
#include "display/display.h"

namespace core {

// What the viewer has on screen, which decides whether R and S can act: before the picture
// there is no colour step and no graphics mode to redraw in.
enum class ViewerStage { survey, picture };

// The five one-key commands: Esc ends, C clears, P pauses, R redraws, S recolours.
class Commands {
  public:
    Commands(const ViewerProfile& profile, console::Console& console, display::Display& display,
             PaletteAnimation& palette, const ColourSpan& span);

    void setStage(ViewerStage stage) { stage_ = stage; }

    // Takes at most one key and acts on it; only P waits for a further key. R raises
    // RestartDrawing while the picture shows; Esc ends the program.
    void pollCommands();

  private:
    void act(std::string_view command);
    [[noreturn]] void end();
    void pause();
    void restart() const;
    void recolour();

    const ViewerProfile& profile_;
    console::Console& console_;
    display::Display& display_;
    PaletteAnimation& palette_;
    const ColourSpan& span_;
    // Made once: the poll runs before every sample.
    const console::Text escape_;
    ViewerStage stage_ = ViewerStage::survey;
};

}  // namespace core

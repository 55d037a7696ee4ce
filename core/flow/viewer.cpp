#include "core/flow/viewer.h"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/commands/commands.h"
#include "core/commands/restart_drawing.h"
#include "core/flow/exit_status.h"
#include "core/flow/tile_block.h"
#include "core/flow/tile_name.h"
#include "core/palette/palette_animation.h"
#include "core/passes/colour_step.h"
#include "core/passes/drawing_pass.h"
#include "core/passes/status_screen.h"
#include "core/passes/survey_pass.h"

namespace core {
namespace {

constexpr std::int16_t vgaAdapterClass = 6;
constexpr std::string_view noVgaLine =
    "Sorry, but you must have a VGA display active to run this demo.";

// The run's state and the parts that work on it, wired once.
class Viewer {
  public:
    Viewer(const ViewerProfile& profile, ViewerServices services)
        : profile_(profile),
          services_(std::move(services)),
          console_(services_.console),
          palette_(services_.display,
                   StartLevels{.base = profile.paletteBase, .range = profile.paletteRange},
                   [this] { return console_.nextRandom(); }),
          commands_(profile, console_, services_.display, palette_, span_),
          status_(console_),
          survey_(services_.tiles, status_, commands_),
          drawing_(
              services_.display, services_.tiles, commands_, palette_,
              DrawingPass::Screen{.width = profile.screenWidth, .height = profile.screenHeight}) {
        if (profile.adapterCheck == AdapterCheck::requireVga && !services_.detectAdapter) {
            throw std::invalid_argument("the profile asks for an adapter check that is missing");
        }
    }

    [[noreturn]] void run() {
        // The clock reading is widened to double precision for the seed.
        console_.seedRandom(static_cast<double>(console_.clockSeconds()));
        if (profile_.adapterCheck == AdapterCheck::requireVga) refuseWithoutVga();
        const console::Text tileName = obtainTileName(console_, profile_);
        status_.setUp();
        const TileBlock block(namedTile(tileName), profile_.tileRows, profile_.tileColumns,
                              profile_.screenHeight);
        const AltitudeRange range = survey_.run(block);
        // The final status lines stay on screen while the pause runs.
        if (profile_.pauseSeconds != 0) console_.pauseSeconds(profile_.pauseSeconds);
        const ColourStep step = chooseColourStep(range);
        services_.display.enterGraphics();
        services_.display.clear();
        commands_.setStage(ViewerStage::picture);
        drawAndAnimate(block, range.lowest, step);
    }

  private:
    void refuseWithoutVga() {
        if (services_.detectAdapter() < vgaAdapterClass) {
            console_.putLine(noVgaLine);
            console_.endProgram(console::EndKind::normal, noVgaExitStatus);
        }
    }

    // The restart point of R: the drawing pass, then the endless loop, left as a whole when R
    // is pressed in either. A tile the abandoned pass had open is closed before it starts again.
    [[noreturn]] void drawAndAnimate(const TileBlock& block, std::int16_t lowest, ColourStep step) {
        for (;;) {
            try {
                drawing_.run(block, lowest, step, span_);
                animate();
            } catch (const RestartDrawing&) {
                services_.tiles.closeTile();
            }
        }
    }

    // No delay of its own: the gradients follow each other as fast as the machine allows.
    [[noreturn]] void animate() {
        for (;;) {
            commands_.pollCommands();
            palette_.loadGradient(span_);
        }
    }

    const ViewerProfile& profile_;
    ViewerServices services_;
    console::Console& console_;
    // Nothing is drawn before the drawing pass: an S during the survey covers index 0 alone.
    ColourSpan span_;
    PaletteAnimation palette_;
    Commands commands_;
    StatusScreen status_;
    SurveyPass survey_;
    DrawingPass drawing_;
};

}  // namespace

void runViewer(const ViewerProfile& profile, ViewerServices services) {
    Viewer viewer(profile, std::move(services));
    viewer.run();
}

}  // namespace core

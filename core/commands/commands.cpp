#include "core/commands/commands.h"

#include "core/commands/restart_drawing.h"

namespace core {
namespace {

using console::Console;

constexpr int escapeCode = 27;

}  // namespace

Commands::Commands(const ViewerProfile& profile, console::Console& console,
                   display::Display& display, PaletteAnimation& palette, const ColourSpan& span)
    : profile_(profile),
      console_(console),
      display_(display),
      palette_(palette),
      span_(span),
      escape_(console.charText(escapeCode)) {}

void Commands::pollCommands() {
    const std::string_view key = console_.pollKey();
    // Esc is tested before anything else, and acts in every stage.
    if (Console::sameText(key, escape_)) end();
    if (key.empty()) return;
    act(Console::upperCase(key));
}

void Commands::act(std::string_view command) {
    // An extended key is two characters long and never equals a command.
    if (Console::sameText(command, "C")) {
        display_.clear();
    } else if (Console::sameText(command, "P")) {
        pause();
    } else if (Console::sameText(command, "R")) {
        restart();
    } else if (Console::sameText(command, "S")) {
        recolour();
    }
}

void Commands::end() {
    display_.leaveGraphics();
    if (profile_.afterLeaveGraphics == AfterLeaveGraphics::clearTextThenEnd) {
        console_.clearScreen();
    }
    console_.endProgram();
}

void Commands::pause() {
    // The key that ends the pause is taken and does nothing else: P then Esc resumes.
    // Kept on purpose: the pause polls the keyboard again and again rather than waiting for a
    // key.
    while (console_.pollKey().empty()) {
    }
}

void Commands::restart() const {
    // During the survey there is no colour step and no graphics mode yet: R is ignored.
    if (stage_ == ViewerStage::picture) throw RestartDrawing{};
}

void Commands::recolour() {
    if (stage_ == ViewerStage::survey &&
        profile_.gradientOnTextScreen == GradientOnTextScreen::ignored) {
        return;
    }
    palette_.loadGradient(span_);
}

}  // namespace core

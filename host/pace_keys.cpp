/*
 * Turns the two pace keys into speed changes and words the resulting speed for a person. paceStep
 * recognises the stroke, stepPace moves the pace, and the text functions work from the speed they
 * are given, holding no state.
 */
#include "host/pace_keys.h"

namespace host {

namespace {

// The article as the machine's name is said: "an 8088" (eighty), "a 386" (three).
std::string withArticle(std::string_view name) {
    return (name.starts_with('8') ? "an " : "a ") + std::string(name);
}

}  // namespace

std::optional<PaceStep> paceStep(const KeyStroke& stroke) {
    // Strokes are compared whole, so F11 with Ctrl and Shift, or without Ctrl, gives no step.
    constexpr Modifiers ctrl{.ctrl = true};
    if (stroke == extendedKey(ExtendedKey::f11, ctrl)) return PaceStep::slower;
    if (stroke == extendedKey(ExtendedKey::f12, ctrl)) return PaceStep::faster;
    return std::nullopt;
}

pc::Speed stepPace(pc::Pace& pace, PaceStep step) {
    const pc::Speed now = pace.speed();
    const pc::Speed next = step == PaceStep::slower ? pc::slowerSpeed(now) : pc::fasterSpeed(now);
    pace.setSpeed(next);
    return next;
}

std::string paceDescription(pc::Speed speed) {
    // Max is dealt with first, as the lines below read speed.machine.
    if (speed.unlimited()) return "as fast as this computer allows (max)";
    return "the pace of " + withArticle(speed.machine->name) + " (" +
           std::string(speed.machine->description) + ")";
}

std::string paceNote(const std::string& programName, pc::Speed speed) {
    // "ran" leads into "as fast as", "ran at" into "the pace of".
    return programName + (speed.unlimited() ? " ran " : " ran at ") + paceDescription(speed) +
           "; FERU_SPEED chooses the pace, Ctrl+F11 and Ctrl+F12 change it\n";
}

std::string paceTitle(const std::string& programName, pc::Speed speed, std::string_view warning) {
    const std::string pace =
        speed.unlimited() ? "pace max" : "pace of " + withArticle(speed.machine->name);
    const std::string said = warning.empty() ? "" : std::string(warning) + " - ";
    return programName + " - " + said + pace + " (Ctrl+F11 slower, Ctrl+F12 faster)";
}

}  // namespace host

#include "host/pace_keys.h"

namespace host {

std::optional<PaceStep> paceStep(const KeyStroke& stroke) {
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
    if (speed.unlimited()) return "as fast as this computer allows (max)";
    return "the pace of a " + std::string(speed.machine->name) + " (" +
           std::string(speed.machine->description) + ")";
}

std::string paceTitle(const std::string& programName, pc::Speed speed) {
    const std::string pace =
        speed.unlimited() ? "pace max" : "pace of a " + std::string(speed.machine->name);
    return programName + " - " + pace + " (Ctrl+F11 slower, Ctrl+F12 faster)";
}

}  // namespace host

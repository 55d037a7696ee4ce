#pragma once

#include <optional>
#include <string>

#include "host/key_strokes.h"
#include "pc/pace/pace.h"

namespace host {

// The host's keys that change the emulated machine's pace while it runs, as PC emulators have
// them: Ctrl+F11 one machine slower, Ctrl+F12 one faster (max is the fastest). They belong to
// the front end and never reach the emulated keyboard.
enum class PaceStep { slower, faster };

std::optional<PaceStep> paceStep(const KeyStroke& stroke);

// Takes the step on the machine's pace; gives the speed it runs at now.
pc::Speed stepPace(pc::Pace& pace, PaceStep step);

// The pace for a person: "the pace of a 386 (80386DX at 33 MHz ...)", or "as fast as this
// computer allows" for max.
std::string paceDescription(pc::Speed speed);

// A window's title with the pace: "FERU-3 - pace of a 386 (Ctrl+F11 slower, Ctrl+F12 faster)".
std::string paceTitle(const std::string& programName, pc::Speed speed);

}  // namespace host

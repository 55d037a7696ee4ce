#pragma once

#include <optional>
#include <string>
#include <string_view>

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

// The line said on leaving: "FERU-3 ran at the pace of a 386 (...); FERU_SPEED chooses ...".
std::string paceNote(const std::string& programName, pc::Speed speed);

// A window's title: "FERU-3 - WARNING - pace of a 386 (Ctrl+F11 slower, Ctrl+F12 faster)",
// without the warning and its dash when it is empty. The warning stands before the pace's long
// parenthesis, where a narrow title bar still shows it.
std::string paceTitle(const std::string& programName, pc::Speed speed, std::string_view warning);

}  // namespace host

#pragma once

#include <functional>
#include <string_view>

#include "pc/machine.h"

namespace host {

// The program that runs on the emulated machine, on a thread of its own. It ends by returning
// to the system through DOS (pc::ProgramExit) or by returning from this function (status 0).
using Program = std::function<void(pc::Machine&)>;

// Warns about FERU_ names that are no setting, reads the settings (FERU_VIDEO, FERU_ADAPTER,
// FERU_SNAPSHOT), builds the machine with the command line as its command tail, runs the
// program beside the chosen front end and the machine's timer, writes the snapshot, and gives
// the exit status for main to return.
int run(std::string_view programName, int argc, char** argv, Program program);

}  // namespace host

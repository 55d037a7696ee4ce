#pragma once

#include <functional>
#include <string_view>

#include "pc/machine.h"

namespace host {

// What the session hears of the program's run from the program itself, which is given it at
// its start and tells it on its own thread.
class RunObserver {
  public:
    // The program's end sequence begins: the screen is as the user last saw it.
    virtual void endSequenceBegins() = 0;

  protected:
    ~RunObserver() = default;
};

// The program that runs on the emulated machine, on a thread of its own, and tells the observer
// of its run. It ends by returning to the system through DOS (pc::ProgramExit) or by returning
// from this function (status 0).
using Program = std::function<void(pc::Machine&, RunObserver&)>;

// Warns about FERU_ names that are no setting, reads the settings (FERU_VIDEO, FERU_ADAPTER,
// FERU_SNAPSHOT), builds the machine with the command line as its command tail, runs the
// program beside the chosen front end and the machine's timer, writes the snapshot, and gives
// the exit status for main to return.
int run(std::string_view programName, int argc, char** argv, Program program);

}  // namespace host

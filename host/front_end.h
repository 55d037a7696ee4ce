#pragma once

#include <memory>
#include <string>

#include "host/program_end.h"
#include "host/settings.h"
#include "pc/machine.h"

namespace host {

// A front end shows the emulated screen and feeds the machine keys. It runs on the process's
// main thread, because a window system wants its events there, while the program runs on a
// thread of its own.
class FrontEnd {
  public:
    virtual ~FrontEnd() = default;
    // Returns when the program has ended, or earlier when the user closes the front end; the
    // host then switches the machine off. Whatever the front end shows is gone once the object
    // is destroyed.
    virtual void run(const ProgramEnd& programEnd) = 0;
};

// What a front end shows of the program beside its screen: the window's title.
struct FrontEndInfo {
    std::string programName;
};

// The front end that FERU_VIDEO asks for. Without the setting: a window when a display server
// is reachable and a window opens, else the terminal when one can be opened, else none.
std::unique_ptr<FrontEnd> openFrontEnd(VideoChoice choice, pc::Machine& machine,
                                       const FrontEndInfo& info = {});

// Each front end in a file of its own. The window and the terminal give null when they cannot
// be opened here.
std::unique_ptr<FrontEnd> openWindowHost(pc::Machine& machine, const FrontEndInfo& info = {});
std::unique_ptr<FrontEnd> openTerminalHost(pc::Machine& machine);
std::unique_ptr<FrontEnd> openHeadlessHost(pc::Machine& machine);

}  // namespace host

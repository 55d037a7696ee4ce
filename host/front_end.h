#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "host/ending_signal_watch.h"
#include "host/front_end_unavailable.h"
#include "host/program_end.h"
#include "host/run_cut_off.h"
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
    // Whether a person watches the screen here, and the machine should keep a period pace.
    virtual bool showsScreen() const { return true; }
    // The program's end sequence begins, on the program's thread, which waits for the return:
    // the screen is as the user last saw it, before the program restores the display.
    virtual void endSequenceBegins() {}
};

// What a front end shows of the program beside its screen: the window's title, and the name
// its lines on standard error begin with; and how it ends the run where it cannot return.
struct FrontEndInfo {
    std::string programName;
    // Whether the front end says flashingWarning before the colours begin to change.
    bool flashingWarning = true;
    // The session's, for as long as the front end lives; none without a session.
    RunCutOff* cutOff = nullptr;
};

// The front end that FERU_VIDEO asks for. Without the setting: a window when one opens through
// a real display server, else the terminal when it can show colours, else none. A front end
// that is asked for by name and cannot be opened throws FrontEndUnavailable.
//
// SIGTERM, SIGINT and SIGHUP end a run in a window, or in none, through its normal end: for
// those, endingSignals watches them from before the front end opens (a window's libraries
// start threads of their own, which must inherit the block), switching the machine off at
// the first. The terminal takes them its own way; a window that does not open leaves the
// signals as it found them, and a signal that came meanwhile then has its default action.
std::unique_ptr<FrontEnd> openFrontEnd(VideoChoice choice, pc::Machine& machine,
                                       const FrontEndInfo& info,
                                       std::optional<EndingSignalWatch>& endingSignals);

// Each front end in a file of its own. The window and the terminal throw FrontEndUnavailable
// when they cannot be opened here.
std::unique_ptr<FrontEnd> openWindowHost(pc::Machine& machine, const FrontEndInfo& info = {});
std::unique_ptr<FrontEnd> openTerminalHost(pc::Machine& machine, const FrontEndInfo& info = {});
std::unique_ptr<FrontEnd> openHeadlessHost(pc::Machine& machine);

// With standard input redirected, the program takes its keys from there, not from the window
// or terminal that shows its screen: the line that says so, without a line end; nothing when
// standard input is a terminal.
std::optional<std::string> redirectedKeysNotice(const FrontEndInfo& info, std::string_view shownIn);
// That line on standard error, when there is one, written before the front end takes the
// screen over.
void noteKeysFromRedirectedInput(const FrontEndInfo& info, std::string_view shownIn);

}  // namespace host

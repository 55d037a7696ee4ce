#pragma once

#include <string>
#include <string_view>

#include "host/run.h"
#include "host/settings.h"
#include "pc/dos/dos.h"

namespace host {

// Exit status when the program fails in a way that is not its own end: an internal error
// (EX_SOFTWARE of sysexits.h).
constexpr int internalErrorStatus = 70;
// Exit status when the program ended well but the snapshot asked for could not be written: an
// output file that cannot be created (EX_CANTCREAT of sysexits.h). A script that reads the
// snapshot must not take the run for a success; no run-time error number of the programs is 73.
constexpr int snapshotErrorStatus = 73;

// The one line on standard error of an internal error: "PROGRAM: internal error: WHAT", WHAT
// made printable.
void reportInternalError(std::string_view programName, std::string_view what);

struct SessionOptions {
    std::string programName;
    Settings settings;
    pc::DosOptions dos;
};

// One run of a program on a machine of its own: the program on a second thread, the timer
// thread beside it, the front end on the calling thread, and the snapshot at the end. Gives
// the exit status: the program's own, 0 when it returns or the machine is switched off, 70
// after any other exception, which is reported in one line on standard error; 73 in place of
// a 0 when the snapshot could not be written, which is reported likewise.
//
// In a window, or where no front end shows the screen, SIGTERM, SIGINT and SIGHUP switch the
// machine off and the run ends as usual, snapshot included, with the status a shell gives for
// the signal (143, 130, 129). A run whose display server is lost ends where the front end
// learns it, through the same end, with cutOffStatus. A run that no front end shows and whose
// status is not 0 prints the rows of its final text screen (finalTextScreen) on standard
// error, since nobody has seen them.
int runSession(const SessionOptions& options, const Program& program);

}  // namespace host

#pragma once

namespace host {

// Whether a Ctrl-C typed on the controlling terminal would reach this process as SIGINT: there
// is a controlling terminal, its modes make signals of keys, with an interrupt character, this
// process is of its foreground group, and SIGINT is not ignored (as nohup or a shell's
// background job leaves it). Asked before any handler of the program's own is installed.
bool typedInterruptReachesProcess();

}  // namespace host

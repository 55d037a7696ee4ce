#pragma once

#include "host/front_end.h"
#include "pc/machine.h"

// The window front end is a module of its own that the programs load only when the window is
// chosen, so that the other front ends map none of the libraries that SDL brings. This is its
// one entry, found by name: the window host as openWindowHost gives it, or FrontEndUnavailable.
extern "C" host::FrontEnd* feruOpenWindowHost(pc::Machine& machine, const host::FrontEndInfo& info);

namespace host {

inline constexpr const char* windowModuleEntry = "feruOpenWindowHost";

}  // namespace host

#pragma once

#include <string>

#include "pc/dos/dos.h"

namespace host {

// What DOS hands a program of the line typed after its name: one blank, then the arguments
// joined by one blank each; nothing at all without arguments.
std::string commandTail(int argc, char** argv);

// The command tail and the process's standard input and output as DOS handles 0 and 1, each
// the console device when it is a terminal.
pc::DosOptions dosOptions(int argc, char** argv);

}  // namespace host

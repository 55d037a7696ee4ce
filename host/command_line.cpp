/*
 * Builds a run's DOS options from the process's arguments and standard descriptors.
 */
#include "host/command_line.h"

#include <unistd.h>

namespace host {

std::string commandTail(int argc, char** argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        // Each argument brings its own leading blank, so none at all leaves the tail empty.
        tail += ' ';
        tail += argv[i];
    }
    return tail;
}

pc::DosOptions dosOptions(int argc, char** argv) {
    pc::DosOptions dos;
    dos.commandTail = commandTail(argc, argv);
    dos.standardInput = STDIN_FILENO;
    dos.standardOutput = STDOUT_FILENO;
    dos.inputIsConsole = isatty(STDIN_FILENO) == 1;
    dos.outputIsConsole = isatty(STDOUT_FILENO) == 1;
    return dos;
}

}  // namespace host

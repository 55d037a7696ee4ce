#pragma once

#include <string>

namespace pc {

// How the program was started on the host.
struct DosOptions {
    // What followed the program's name on the command line, as DOS puts it in the program
    // segment prefix: the arguments joined by one blank each, after one leading blank.
    std::string commandTail;
    // The host's file descriptors behind DOS handles 0 and 1.
    int standardInput = 0;
    int standardOutput = 1;
    // Whether those handles are the console device (they are when they are terminals); when
    // they are, console output goes to the emulated screen and input comes from the keyboard.
    bool inputIsConsole = false;
    bool outputIsConsole = false;
};

}  // namespace pc

#pragma once

#include <string>

#include "pc/registers.h"

namespace pc {

class Machine;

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

// DOS, interrupt 21h, over the host's files in the current directory and its standard streams.
class Dos {
public:
    Dos(Machine& machine, DosOptions options) : machine_(machine), options_(options) {}
    void powerOn();
    void call(Registers& registers);

private:
    Machine& machine_;
    DosOptions options_;
};

}  // namespace pc

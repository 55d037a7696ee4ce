#pragma once

#include <string>
#include <string_view>

#include "pc/machine.h"

namespace host {

// What the program leaves on its text screen stays visible after the end, as it would on the
// PC: the rows from the first one that is not blank down to the last one that is not blank,
// wherever the cursor stands (a fatal report and its prompt, written below the write position,
// included), each with its trailing blanks trimmed and ending in a line feed, in UTF-8.
// Characters that the program wrote in a graphics mode count as well: first those that the
// graphics mode left behind when the last mode set came (the screen it restored cleared them),
// then those that a graphics mode shows at the end, each line that ran on past the screen's
// edge one line again. Nothing when the screen is blank and no characters were left.
std::string finalTextScreen(const pc::Machine& machine);

// Writes finalTextScreen to the file descriptor: the terminal the program was started from,
// after the front end has given it back, or standard error when nothing showed the screen.
void printFinalTextScreen(const pc::Machine& machine, int fd);

// Writes the text whole to the terminal (or whatever fd is), retrying after signals; a terminal
// that has gone away is left alone.
void printOnTerminal(int fd, std::string_view text);

}  // namespace host

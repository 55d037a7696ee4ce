#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/terminal_device.h"

namespace host {

// Lines that the terminal keeps readable on its bottom rows while the program runs (the warning
// about the flashing colours, the notice that keys come from standard input), the emulated
// screen laid out in the rows above them.
class KeptLines {
  public:
    KeptLines() = default;
    explicit KeptLines(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    // The rows they take on a terminal of that size: each line wrapped at its blanks to the
    // terminal's width, the first lines first, on at most a third of its rows.
    std::vector<std::string> rowsOn(TerminalSize size) const;
    // The cells above them, where the emulated screen is shown.
    TerminalSize screenAbove(TerminalSize size) const;
    // What writes them on their rows in the terminal's own colours, each row cleared first; the
    // cursor and its colours saved before and put back after (DECSC, DECRC), so that
    // whatever draws the screen above finds them as it left them.
    std::string bytesOn(TerminalSize size) const;

  private:
    std::vector<std::string> lines_;
};

// The text in rows of at most that many characters, broken at blanks (the blank at a break
// dropped), a word longer than a row broken where the row ends.
std::vector<std::string> wrapAtBlanks(std::string_view text, int columns);

}  // namespace host

#pragma once

#include <string_view>

namespace pc {
class Machine;
}

namespace console {

// Through DOS direct console output (function 06h), a character at a time, to wherever the
// standard output goes: the screen at the BIOS cursor, or a file.
void writeDirectOutput(pc::Machine& machine, std::string_view text);

// The text and CR LF on the standard error handle (DOS handle 2).
void writeStandardErrorLine(pc::Machine& machine, std::string_view line);

}  // namespace console

#pragma once

#include <string>
#include <string_view>

namespace host {

// Text from outside the program (a setting's value, a path, a library's message) made safe to
// show on a terminal: C0 controls, DEL, C1 controls and bytes that are not part of a valid UTF-8
// sequence become \xHH, and a backslash becomes \\ so that no escape is ambiguous. Valid UTF-8
// otherwise passes through unchanged, so that a name in any script still reads as itself.
std::string printable(std::string_view text);

// The same, between double quotes, with a quote inside written as \".
std::string quoted(std::string_view text);

}  // namespace host

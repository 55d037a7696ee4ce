#pragma once

#include <functional>
#include <string_view>

#include "console/console.h"

namespace console {

// Runs the program's body to its end. A run-time error that escapes it ends the program
// through the fatal error report, after beforeReport has had its say (a display that must
// return to a readable text mode first); a body that returns ends it normally.
[[noreturn]] void runProgram(Console& console, std::string_view moduleName,
                             const std::function<void()>& body,
                             const std::function<void()>& beforeReport = {});

}  // namespace console

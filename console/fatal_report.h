#pragma once

#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/error_names.h"

namespace console {

// The report line exactly as it is written: CR LF, the message, " in ", "module ", the module
// name in its 8-character field, " at address ", the call site as SSSS:OOOO, CR LF. A failure
// without a place shows 0000:0000.
Text reportLine(std::string_view moduleName, ErrorNumber number,
                const std::optional<CallSite>& site);

// The single failure path: the report through DOS direct console output, over whatever the
// screen shows, then the end of the program with the key prompt and the error number as the
// exit status.
[[noreturn]] void reportFatal(Console& console, std::string_view moduleName,
                              const RunTimeError& error);

}  // namespace console

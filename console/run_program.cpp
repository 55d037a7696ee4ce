/*
 * Runs the body and sends its outcome to one of two ends; exceptions other than RunTimeError pass
 * straight through.
 */
#include "console/run_program.h"

#include <optional>

#include "console/fatal_report.h"

namespace console {

void runProgram(Console& console, std::string_view moduleName, const std::function<void()>& body,
                const std::function<void()>& beforeReport) {
    std::optional<RunTimeError> failure;
    try {
        body();
    } catch (const RunTimeError& error) {
        failure = error;
    }
    // endProgram never returns, so past this line failure holds an error.
    if (!failure) console.endProgram(EndKind::normal);
    if (beforeReport) beforeReport();
    reportFatal(console, moduleName, *failure);
}

}  // namespace console

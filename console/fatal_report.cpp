/*
 * Turns a run-time error into one line of text, shows it and ends the program. The whole line is
 * built before anything is written, from message-table texts, a padded module name and a
 * hexadecimal address.
 */
#include "console/fatal_report.h"

#include <cstdio>

#include "console/message_table.h"

namespace console {

namespace {

constexpr std::size_t moduleFieldWidth = 8;
constexpr std::string_view lineEnd = "\r\n";

// Four upper-case hexadecimal digits.
Text hexWord(std::uint16_t value) {
    // Four digits and the terminator that snprintf adds; 1Ah gives "001A".
    char digits[5] = {};
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(value));
    return Text(digits, 4);
}

Text moduleField(std::string_view moduleName) {
    // A longer name is cut here and a shorter one padded below, so "VIEW" gains four spaces.
    Text field(moduleName.substr(0, moduleFieldWidth));
    field.resize(moduleFieldWidth, ' ');
    return field;
}

}  // namespace

Text reportLine(std::string_view moduleName, ErrorNumber number,
                const std::optional<CallSite>& site) {
    const CallSite place = site.value_or(CallSite{});
    Text line(lineEnd);
    line += errorMessage(number);
    line += messageText(messages::in);
    line += messageText(messages::module);
    line += moduleField(moduleName);
    line += messageText(messages::atAddress);
    line += hexWord(place.segment);
    line += ':';
    line += hexWord(place.offset);
    line += lineEnd;
    return line;
}

void reportFatal(Console& console, std::string_view moduleName, const RunTimeError& error) {
    console.writeDirect(reportLine(moduleName, error.number(), error.site()));
    // Must come last, since it does not return; error 11 gives exit status 11.
    console.endProgram(EndKind::fatal, static_cast<int>(error.number()));
}

}  // namespace console

/*
 * Keeps the message texts in one constant table and finds them by a linear search on the
 * identifier. An error number is first turned into an identifier and then looked up like any other
 * text, with an empty result leading to the general message. The table's last entry must carry the
 * end identifier, which is checked at compile time.
 */
#include "console/message_table.h"

#include <array>

namespace console {

namespace {

// clang-format off
constexpr auto table = std::to_array<MessageEntry>({
    {0x1000 +  5, "Illegal function call"},
    {0x1000 +  6, "Overflow"},
    {0x1000 + 11, "Division by zero"},
    {0x1000 + 13, "Type mismatch"},
    {0x1000 + 25, "Device fault"},
    {0x1000 + 27, "Out of paper"},
    {0x1000 + 52, "Bad file name or number"},
    {0x1000 + 55, "File already open"},
    {0x1000 + 57, "Device I/O error"},
    {0x1000 + 64, "Bad file name"},
    {0x1000 + 67, "Too many files"},
    {0x1000 + 68, "Device unavailable"},
    {0x1000 + 70, "Permission denied"},
    {0x1000 + 71, "Disk not ready"},
    {0x1000 + 72, "Disk-media error"},
    {0x1000 + 75, "Path/File access error"},
    {0x1000 + 76, "Path not found"},
    {0x10FF,      "Unprintable error"},
    {0x8007,      "Hit any key to return to system"},
    {0x8008,      " in "},
    {0x800B,      "module "},
    {0x800C,      " at address "},
    {0xFFFF,      ""},
});
// clang-format on

static_assert(table.back().identifier == messages::tableEnd);

}  // namespace

std::string_view messageText(std::uint16_t identifier) {
    for (const MessageEntry& entry : table) {
        // Asking for the end identifier itself therefore also gives an empty text.
        if (entry.identifier == messages::tableEnd) break;
        if (entry.identifier == identifier) return entry.text;
    }
    return {};
}

std::string_view errorMessage(ErrorNumber number) {
    const std::string_view text =
        messageText(static_cast<std::uint16_t>(messages::errorBase + static_cast<int>(number)));
    return text.empty() ? messageText(messages::unprintableError) : text;
}

}  // namespace console

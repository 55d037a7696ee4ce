/*
 * Checks the two lookups that turn numbers into message words: errorMessage, keyed by an error
 * number, and messageText, keyed by a 16-bit identifier. Their fallbacks differ: an error number
 * without an entry gives "Unprintable error", while an identifier without one gives empty text.
 */
#include "console/message_table.h"

#include <gtest/gtest.h>

namespace {

using errors::ErrorNumber;

TEST(MessageTable, ErrorMessagesByNumber) {
    const std::pair<int, const char*> cases[] = {
        {5, "Illegal function call"},
        {6, "Overflow"},
        {11, "Division by zero"},
        {13, "Type mismatch"},
        {25, "Device fault"},
        {27, "Out of paper"},
        {52, "Bad file name or number"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {64, "Bad file name"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {72, "Disk-media error"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        // Numbers without an entry, 255 among them although 10FFh is an identifier.
        {0, "Unprintable error"},
        {7, "Unprintable error"},
        {255, "Unprintable error"},
    };
    for (const auto& [number, text] : cases) {
        // The cast lets plain numbers such as 0 and 7 reach the lookup, so the fallback goes
        // through the same call as the real messages.
        EXPECT_EQ(console::errorMessage(static_cast<ErrorNumber>(number)), text) << number;
    }
}

TEST(MessageTable, FixedWordsOfTheReport) {
    const std::pair<std::uint16_t, const char*> cases[] = {
        {0x8007, "Hit any key to return to system"},
        {0x8008, " in "},
        {0x800B, "module "},
        {0x800C, " at address "},
        {0x10FF, "Unprintable error"},
        {0x8009, ""},
        {0xFFFF, ""},  // the end of the table is no message
    };
    for (const auto& [identifier, text] : cases) {
        // std::hex prints a failing identifier in the base the table uses.
        EXPECT_EQ(console::messageText(identifier), text) << std::hex << identifier;
    }
}

}  // namespace

/*
 * Checks the escape sequences with which TerminalPalette brings the terminal's colours in line
 * with the given ones. update compares against what it sent before and returns only the
 * differences among the entries in use. reset and forget both make the next update send everything
 * again, but only reset returns bytes and ends the redefined state.
 */
#include "host/terminal/terminal_palette.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

const host::PaletteEntries everyEntry = host::PaletteEntries().set();

TEST(TerminalPalette, ChangedEntriesSixteenToASequence) {
    host::TerminalPalette palette;
    std::array<pc::Rgb, 256> colours{};
    EXPECT_FALSE(palette.redefined());
    // Sends all entries once as black, so that the next update has only the changed ones to
    // report.
    palette.update(colours, everyEntry);
    EXPECT_TRUE(palette.redefined());
    for (int index = 10; index < 30; ++index) colours[index] = pc::Rgb{255, 128, 1};
    std::string expected = "\x1b]4";
    for (int index = 10; index < 30; ++index) {
        expected += ";" + std::to_string(index) + ";rgb:ff/80/01";
        // Twenty entries change, 10 to 29. The first sixteen end at 25, where the sequence is
        // closed and a second one opened for 26 to 29.
        if (index == 25) expected += "\x1b\\\x1b]4";
    }
    expected += "\x1b\\";
    EXPECT_EQ(palette.update(colours, everyEntry), expected);
    EXPECT_EQ(palette.update(colours, everyEntry), "");
}

TEST(TerminalPalette, OnlyEntriesInUseAreSetEachOnceItComesIntoUse) {
    host::TerminalPalette palette;
    std::array<pc::Rgb, 256> colours{};
    host::PaletteEntries inUse;
    inUse.set(7);
    EXPECT_EQ(palette.update(colours, inUse), "\x1b]4;7;rgb:00/00/00\x1b\\");
    // Entry 9 changes twice while out of use, and is set once, as it comes into use.
    colours[9] = {1, 2, 3};
    EXPECT_EQ(palette.update(colours, inUse), "");
    colours[9] = {4, 5, 6};
    inUse.set(9);
    EXPECT_EQ(palette.update(colours, inUse), "\x1b]4;9;rgb:04/05/06\x1b\\");
    EXPECT_EQ(palette.update(colours, inUse), "");
}

TEST(TerminalPalette, ResetOnlyWhenRedefinedAndEverythingSetAfterIt) {
    host::TerminalPalette palette;
    EXPECT_EQ(palette.reset(), "");
    const std::array<pc::Rgb, 256> colours{};
    const std::string whole = palette.update(colours, everyEntry);
    EXPECT_EQ(palette.reset(), "\x1b]104\x1b\\");
    EXPECT_FALSE(palette.redefined());
    EXPECT_EQ(palette.reset(), "");
    EXPECT_EQ(palette.update(colours, everyEntry), whole);
    // Forgotten: every entry is set again, and the palette still counts as ours.
    palette.forget();
    EXPECT_TRUE(palette.redefined());
    EXPECT_EQ(palette.update(colours, everyEntry), whole);
}

}  // namespace

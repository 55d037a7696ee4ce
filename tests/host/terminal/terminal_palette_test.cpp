#include "host/terminal/terminal_palette.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

TEST(TerminalPalette, ChangedEntriesSixteenToASequence) {
    host::TerminalPalette palette;
    std::array<pc::Rgb, 256> colours{};
    EXPECT_FALSE(palette.redefined());
    palette.update(colours);
    EXPECT_TRUE(palette.redefined());
    for (int index = 10; index < 30; ++index) colours[index] = pc::Rgb{255, 128, 1};
    std::string expected = "\x1b]4";
    for (int index = 10; index < 30; ++index) {
        expected += ";" + std::to_string(index) + ";rgb:ff/80/01";
        if (index == 25) expected += "\x1b\\\x1b]4";
    }
    expected += "\x1b\\";
    EXPECT_EQ(palette.update(colours), expected);
    EXPECT_EQ(palette.update(colours), "");
}

TEST(TerminalPalette, ResetOnlyWhenRedefinedAndEverythingSetAfterIt) {
    host::TerminalPalette palette;
    EXPECT_EQ(palette.reset(), "");
    const std::array<pc::Rgb, 256> colours{};
    const std::string whole = palette.update(colours);
    EXPECT_EQ(palette.reset(), "\x1b]104\x1b\\");
    EXPECT_FALSE(palette.redefined());
    EXPECT_EQ(palette.reset(), "");
    EXPECT_EQ(palette.update(colours), whole);
    // Forgotten: every entry is set again, and the palette still counts as ours.
    palette.forget();
    EXPECT_TRUE(palette.redefined());
    EXPECT_EQ(palette.update(colours), whole);
}

}  // namespace

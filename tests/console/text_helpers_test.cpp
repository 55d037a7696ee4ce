/*
 * Checks the text helpers and the command tail against small tables of input and expected result.
 * The helpers that cannot fail here are called on the class itself, while blanks, charText and
 * commandTail need a running console. Texts are counted byte strings that may contain code 0, so
 * such cases use the s suffix; a plain literal would end at the zero.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console_test_support.h"

namespace {

using console::Console;
using consoletest::Rig;
using errors::RunTimeError;
using namespace std::string_literals;

TEST(TextHelpers, NumberTextHasASignCharacter) {
    // The first character is a blank for zero and above and a minus below. -32768 is the edge
    // case, as its magnitude does not fit in 16 signed bits.
    const std::pair<std::int16_t, const char*> cases[] = {
        {4567, " 4567"}, {0, " 0"}, {-12, "-12"}, {-32768, "-32768"}, {32767, " 32767"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(Console::numberText(value), text);
}

TEST(TextHelpers, UpperCaseTouchesOnlyAToZ) {
    const std::pair<std::string, std::string> cases[] = {
        {"s", "S"},
        {"\0s"s, "\0S"s},  // Ctrl-Left: 0, 115 becomes 0, 83
        {"az`{@[", "AZ`{@["},
        {"\x82\xE9", "\x82\xE9"},  // accented letters of the PC character set
        {"", ""},
    };
    for (const auto& [text, upper] : cases) EXPECT_EQ(Console::upperCase(text), upper);
}

TEST(TextHelpers, SameTextComparesLengthAndBytes) {
    EXPECT_TRUE(Console::sameText("S", "S"));
    EXPECT_TRUE(Console::sameText("", ""));
    EXPECT_FALSE(Console::sameText("s", "S"));
    EXPECT_FALSE(Console::sameText("S", "S "));
    // The zero byte counts: the lengths are 2 and 1, so the texts differ.
    EXPECT_FALSE(Console::sameText("\0S"s, "S"));
}

TEST(TextHelpers, FindTextGivesTheFirstPositionFromOne) {
    struct Case {
        const char* text;
        const char* pattern;
        std::int16_t position;
    };
    // Five characters precede the pattern in "30091.30S", hence position 6. 0 means not found,
    // which includes a text shorter than the pattern, and of two matches the first counts.
    const Case cases[] = {
        {"30091.30S", ".30S", 6}, {"30091.30S", ".30s", 0}, {"", ".30S", 0},
        {".30S.30S", ".30S", 1},  {"30091", ".30S", 0},     {".30", ".30S", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Console::findText(c.text, c.pattern), c.position) << c.text << " " << c.pattern;
    }
}

TEST(TextHelpers, BlanksAndCharTextCheckTheirArguments) {
    Rig rig;
    Console& console = rig.console();
    // Zero blanks is a valid request; only a negative count throws. charText takes exactly the
    // byte range, so 0 and 255 pass while -1 and 256 throw.
    EXPECT_EQ(console.blanks(0), "");
    EXPECT_EQ(console.blanks(3), "   ");
    EXPECT_THROW(console.blanks(-1), RunTimeError);
    EXPECT_EQ(console.charText(27), "\x1B");
    EXPECT_EQ(console.charText(0), "\0"s);
    EXPECT_EQ(console.charText(255), "\xFF");
    EXPECT_THROW(console.charText(256), RunTimeError);
    EXPECT_THROW(console.charText(-1), RunTimeError);
}

// The tail as DOS writes it into the program segment prefix: the arguments after one blank.
TEST(CommandTail, LeadingSpacesDroppedUpToCarriageReturnOrNul) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {" 30091.30s", "30091.30S"},
        {"    abc def  ", "ABC DEF  "},
        {" \t30091.30S", "\t30091.30S"},  // only code 32 is dropped
        {" ab\rcd", "AB"},
        {" ab\0cd"s, "AB"},
        {" \x82t\xE9", "\x82T\xE9"},
    };
    // The tail is part of the setup, so each case needs its own Rig. Blanks at the end of the tail
    // are kept, and a tab stops the dropping of leading blanks.
    for (const auto& [tail, expected] : cases) {
        consoletest::Setup setup;
        setup.dos.commandTail = tail;
        Rig rig(setup);
        EXPECT_EQ(rig.console().commandTail(), expected) << tail;
    }
}

}  // namespace

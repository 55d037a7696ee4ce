/*
 * Checks how the console places text on an 80 by 25 screen, by writing through it and reading back
 * text memory and the BIOS cursor. Rows and columns count from 1 here, but from 0 in the BIOS
 * registers and memory offsets. Rows 1 to 24 form the scrolling text area; row 25 is reached only
 * by an explicit move and does not scroll. The later tests prepare the screen before the console
 * starts, because its first operation picks up the cursor found there.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console_test_support.h"
#include "pc/memory_bus.h"

namespace {

using consoletest::Rig;
using errors::CallSite;
using errors::ErrorNumber;
using errors::RunTimeError;

class TextScreenTest : public ::testing::Test {
  protected:
    Rig rig;
    // Bound to the member above, so rig must stay declared first: members are initialised in the
    // order of their declaration.
    console::Console& console = rig.console();
};

TEST_F(TextScreenTest, EightyCharactersFromColumnOneLeaveTheWrapPending) {
    console.moveCursor(5, 1);
    // The row is exactly full, so the cursor stays on column 80 instead of moving to row 6. The
    // line end then uses up the pending wrap; counting both would put the "y" on row 7.
    console.putText(std::string(80, 'x'));
    EXPECT_EQ(rig.rowText(5), std::string(80, 'x'));
    EXPECT_EQ(rig.biosCursor(), std::make_pair(5, 80));
    // The line end at the pending wrap moves down once only.
    console.putLine("");
    console.putText("y");
    EXPECT_EQ(rig.rowText(6), "y");
    EXPECT_EQ(rig.biosCursor(), std::make_pair(6, 2));
}

TEST_F(TextScreenTest, LineEndOnRow24ScrollsTheTextAreaAndLeavesRow25) {
    console.moveCursor(1, 1);
    console.putText("first");
    console.moveCursor(2, 1);
    console.putText("second");
    console.moveCursor(25, 1);
    console.putText("bottom");
    console.moveCursor(24, 1);
    console.putLine("last");
    // Everything in rows 1 to 24 has moved up by one: "first" is lost, "second" goes from row 2 to
    // 1 and "last" from 24 to 23. Row 25 keeps its text.
    EXPECT_EQ(rig.rowText(1), "second");
    EXPECT_EQ(rig.rowText(23), "last");
    EXPECT_EQ(rig.rowText(24), "");
    EXPECT_EQ(rig.rowText(25), "bottom");
    EXPECT_EQ(rig.biosCursor(), std::make_pair(24, 1));
}

// A line ended on row 25, where only an explicit move puts the write position, scrolls the
// text area too and comes back to row 24.
TEST_F(TextScreenTest, LineEndOnRow25ComesBackToRow24) {
    console.moveCursor(25, 1);
    console.putLine("bottom");
    console.putText("next");
    EXPECT_EQ(rig.rowText(25), "bottom");
    EXPECT_EQ(rig.rowText(24), "next");
}

TEST_F(TextScreenTest, MoveCursorAcceptsTheScreenOnly) {
    console.moveCursor(25, 1);
    console.moveCursor(1, 80);
    EXPECT_EQ(rig.biosCursor(), std::make_pair(1, 80));
    // Each pair lies just outside one edge, apart from the negative row.
    const std::pair<int, int> outside[] = {{26, 1}, {0, 1}, {1, 0}, {1, 81}, {-1, 5}};
    for (const auto& [row, column] : outside) {
        // Taken here and handed over, so that the site in the error can be compared with a known
        // position.
        const errors::Where here = errors::Where::current();
        try {
            console.moveCursor(row, column, here);
            ADD_FAILURE() << row << ", " << column << " accepted";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::illegalFunctionCall);
            EXPECT_EQ(error.site(), CallSite::of(here));
        }
    }
    // The refused moves must leave the cursor where the last valid one put it.
    EXPECT_EQ(rig.biosCursor(), std::make_pair(1, 80));
}

TEST_F(TextScreenTest, TextThatDoesNotFitStartsOnTheNextRow) {
    // Columns 75 to 80 leave room for 6 characters and the text has 10, so all of it goes to row 4
    // and none is split off onto row 3.
    console.moveCursor(3, 75);
    console.putText("0123456789");
    EXPECT_EQ(rig.rowText(3), "");
    EXPECT_EQ(rig.rowText(4), "0123456789");

    // From column 1 a text longer than the row never moves first: it wraps.
    console.moveCursor(7, 1);
    console.putText(std::string(80, 'a') + "bcd");
    EXPECT_EQ(rig.rowText(7), std::string(80, 'a'));
    EXPECT_EQ(rig.rowText(8), "bcd");
}

TEST_F(TextScreenTest, StatusLineExampleEndsOnTheNextRow) {
    console.moveCursor(10, 20);
    // These 21 characters fill columns 20 to 40, so the 9 characters of the name take columns 41
    // to 49. The blank written by putLine lands on column 50 and is missing from the expected row,
    // as rowText leaves out trailing blanks.
    console.putText(" READING DATA-FILE : ");
    console.putText("30089.30S");
    console.putLine(" ");
    EXPECT_EQ(rig.rowText(10), std::string(19, ' ') + " READING DATA-FILE : 30089.30S");
    EXPECT_EQ(rig.character(10, 20), ' ');
    EXPECT_EQ(rig.character(10, 41), '3');
    EXPECT_EQ(rig.character(10, 49), 'S');
    console.putText("z");
    EXPECT_EQ(rig.character(11, 1), 'z');
}

TEST_F(TextScreenTest, AttributeByteFromTheColours) {
    struct Case {
        int foreground;
        int background;
        std::uint8_t attribute;
    };
    // The low four bits of the foreground go to bits 0 to 3, the low three of the background to
    // bits 4 to 6, and a foreground of 16 or more sets bit 7. So 20 on 0 gives 4 plus 80h, or 84h,
    // and background 9 counts as 1.
    const Case cases[] = {
        {7, 0, 0x07},  {7, 1, 0x17},   {15, 1, 0x1F}, {7, 9, 0x17},
        {20, 0, 0x84}, {31, 15, 0xFF}, {16, 2, 0xA0},
    };
    int column = 1;
    for (const Case& c : cases) {
        console.setTextColours(c.foreground, c.background);
        console.moveCursor(1, column);
        console.putText("#");
        EXPECT_EQ(rig.attribute(1, column), c.attribute) << c.foreground << " on " << c.background;
        ++column;
    }
    // Foregrounds run from 0 to 31 and backgrounds from 0 to 15; one step past either end throws.
    const std::pair<int, int> invalid[] = {{32, 0}, {0, 16}, {-1, 0}, {0, -1}};
    for (const auto& [foreground, background] : invalid) {
        EXPECT_THROW(console.setTextColours(foreground, background), RunTimeError);
    }
}

TEST_F(TextScreenTest, ClearScreenBlanksEveryRowInTheCurrentColours) {
    console.moveCursor(25, 70);
    console.putText("bottom row");
    console.moveCursor(12, 5);
    console.putText("middle");
    console.setTextColours(7, 1);
    console.clearScreen();
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column) {
            // 1720h is a blank, 20h, under attribute 17h for 7 on 1. ASSERT stops at the first
            // wrong cell, where EXPECT could report 2000 of them. Row 25 is included, unlike when
            // scrolling.
            ASSERT_EQ(rig.cell(row, column), 0x1720) << row << ", " << column;
        }
    }
    EXPECT_EQ(rig.biosCursor(), std::make_pair(1, 1));
}

// A prompt on the bottom row: the first use scrolls the text area once and writes on row 24.
TEST(TextScreenStart, PromptOnTheBottomRowScrollsOnceAtFirstUse) {
    Rig rig(consoletest::Setup{.prepare = [](pc::Machine& machine) {
        // A cell takes two bytes, the character low and the attribute high, so row 24 starts at 2
        // * 23 * 80 = 3680.
        machine.memory().write16(0xB800, 2 * (23 * 80), 0x0741);  // 'A' on row 24
        machine.memory().write16(0xB800, 2 * (24 * 80), 0x0743);  // 'C' on row 25
        pc::Registers cursor;
        cursor.setAh(0x02);
        // The BIOS counts rows from 0, so 24 is the bottom row.
        cursor.setDh(24);
        machine.interrupt(0x10, cursor);
    }});
    // An empty text writes nothing but still counts as the first use, which shows the scroll on
    // its own: "A" moves from row 24 to 23.
    rig.console().putText("");
    EXPECT_EQ(rig.rowText(23), "A");
    EXPECT_EQ(rig.rowText(24), "");
    EXPECT_EQ(rig.rowText(25), "C");
    // The message goes on row 24, and its line end scrolls once more.
    rig.console().putLine("Sorry");
    EXPECT_EQ(rig.rowText(22), "A");
    EXPECT_EQ(rig.rowText(23), "Sorry");
    EXPECT_EQ(rig.rowText(25), "C");
}

TEST(TextScreenStart, WritePositionStartsAtThePromptsCursor) {
    Rig rig(consoletest::Setup{.prepare = [](pc::Machine& machine) {
        pc::Registers cursor;
        cursor.setAh(0x02);
        // Row 6 and column 3, counted from 0, are row 7 and column 4 on the console, hence the
        // three blanks before "here".
        cursor.setDh(6);
        cursor.setDl(3);
        machine.interrupt(0x10, cursor);
    }});
    rig.console().putText("here");
    EXPECT_EQ(rig.rowText(7), "   here");
}

// The hardware cursor is hidden from the first use on; it follows the write position.
TEST_F(TextScreenTest, HardwareCursorIsHidden) {
    console.putText("a");
    const std::uint16_t shape = rig.machine().memory().read16(pc::bda::at(pc::bda::cursorShape));
    // Bit 13 of the shape word is bit 5 of the cursor's start line, which turns the cursor off.
    EXPECT_EQ(shape & 0x2000, 0x2000);
}

// The text memory is that of the start mode: B000h after a monochrome prompt.
TEST(TextScreenAdapters, CharactersGoToTheStartModesTextMemory) {
    const std::pair<const char*, std::uint16_t> adapters[] = {
        {"vga", 0xB800}, {"cga", 0xB800}, {"mda", 0xB000}, {"vga-mono", 0xB000}};
    for (const auto& [adapter, segment] : adapters) {
        Rig rig(consoletest::Setup{.adapter = adapter});
        rig.console().moveCursor(2, 3);
        rig.console().putText("ok");
        // The cell is read from the segment expected for the adapter, so text written to the other
        // one would not be found. 076Fh is an "o" in attribute 07h.
        EXPECT_EQ(rig.cell(2, 3, segment), 0x076F) << adapter;
        EXPECT_EQ(rig.cell(2, 4, segment), 0x076B) << adapter;
    }
}

}  // namespace

#include "pc/bios/graphics_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios/video_bios.h"
#include "pc/machine.h"

namespace {

// A machine in mode 13h, whose BIOS notes the characters it draws there; each row read back
// as a string with '.' where nothing was drawn.
class GraphicsText : public testing::Test {
  protected:
    void SetUp() override { video(0x0013); }
    void video(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
        pc::Registers registers;
        registers.ax = ax;
        registers.bx = bx;
        registers.cx = cx;
        registers.dx = dx;
        machine.interrupt(0x10, registers);
    }
    void teletype(std::string_view text) {
        for (const char c : text) video(static_cast<std::uint16_t>(0x0E00 | std::uint8_t(c)), 7);
    }
    void moveCursor(int row, int column) {
        video(0x0200, 0, 0, static_cast<std::uint16_t>(row << 8 | column));
    }
    static std::string row(const pc::CharacterRows& rows, int index) {
        std::string text;
        for (int column = 0; column < rows.columns; ++column) {
            const std::uint8_t code = rows.codes[std::size_t(index * rows.columns + column)];
            text += code == 0 ? '.' : static_cast<char>(code);
        }
        return text;
    }
    static std::string padded(std::string_view text) {
        return std::string(text) + std::string(40 - text.size(), '.');
    }
    pc::CharacterRows shown() const { return machine.video().graphicsText().shown(); }
    pc::CharacterRows leftBehind() const { return machine.video().graphicsText().leftBehind(); }

    pc::Machine machine;
};

TEST_F(GraphicsText, TeletypeNotesItsCharactersAndWhereALineRanOn) {
    const pc::CharacterRows empty = shown();
    ASSERT_EQ(empty.columns, 40);
    ASSERT_EQ(empty.rows(), 25);
    EXPECT_EQ(row(empty, 0), padded(""));

    teletype("\r\nab\bc\r\n" + std::string(41, 'x') + "\a");
    const pc::CharacterRows rows = shown();
    EXPECT_EQ(row(rows, 0), padded(""));
    EXPECT_EQ(row(rows, 1), padded("ac"));
    EXPECT_EQ(row(rows, 2), std::string(40, 'x'));
    EXPECT_EQ(row(rows, 3), padded("x"));
    std::vector<bool> ranOn(25, false);
    ranOn[2] = true;
    EXPECT_EQ(rows.runsOn, ranOn);
}

TEST_F(GraphicsText, FunctionsNineAndTenNoteTheirCopies) {
    moveCursor(4, 38);
    video(0x0941, 0x000F, 3);  // three copies: two on row 4, one on row 5
    moveCursor(6, 0);
    video(0x0A42, 0, 1);
    const pc::CharacterRows rows = shown();
    EXPECT_EQ(row(rows, 4), std::string(38, '.') + "AA");
    EXPECT_EQ(row(rows, 5), padded("A"));
    EXPECT_EQ(row(rows, 6), padded("B"));
    EXPECT_EQ(rows.runsOn, std::vector<bool>(25, false));
}

// The characters go with the dots: up a row, with the line that ran on, when the teletype's
// line feed on the last row scrolls the screen.
TEST_F(GraphicsText, ScrollingTheScreenMovesTheCharacters) {
    moveCursor(23, 0);
    teletype(std::string(40, 'y') + "z\r\n");
    const pc::CharacterRows rows = shown();
    EXPECT_EQ(row(rows, 22), std::string(40, 'y'));
    EXPECT_EQ(row(rows, 23), padded("z"));
    EXPECT_EQ(row(rows, 24), padded(""));
    EXPECT_TRUE(rows.runsOn[22]);
    EXPECT_FALSE(rows.runsOn[23]);
    EXPECT_FALSE(rows.runsOn[24]);
}

// Functions 06h and 07h: only the window's cells move, a row's running on is kept only in a
// window of the screen's width, and AL 0 clears the window.
TEST_F(GraphicsText, ScrollingAWindowMovesOnlyItsCells) {
    teletype(std::string(40, 'a') + std::string(40, 'b') + "cccc");
    video(0x0701, 0, 0x0000, 0x0203);  // rows 0-2, columns 0-3, down one
    pc::CharacterRows rows = shown();
    EXPECT_EQ(row(rows, 0), "...." + std::string(36, 'a'));
    EXPECT_EQ(row(rows, 1), "aaaa" + std::string(36, 'b'));
    EXPECT_EQ(row(rows, 2), "bbbb" + std::string(36, '.'));
    EXPECT_FALSE(rows.runsOn[0]);
    EXPECT_FALSE(rows.runsOn[1]);

    video(0x0600, 0, 0x0100, 0x184F);  // rows 1 to the last, the whole width: cleared
    rows = shown();
    EXPECT_EQ(row(rows, 0), "...." + std::string(36, 'a'));
    for (int r = 1; r < 25; ++r) EXPECT_EQ(row(rows, r), padded("")) << r;
}

// A mode set leaves behind what a graphics mode showed, until the next mode set; a text mode
// leaves nothing and notes nothing.
TEST_F(GraphicsText, AModeSetLeavesTheGraphicsCharactersBehind) {
    teletype("\r\nreport");
    video(0x0003);
    EXPECT_EQ(shown().rows(), 0);
    pc::CharacterRows left = leftBehind();
    ASSERT_EQ(left.rows(), 25);
    EXPECT_EQ(row(left, 1), padded("report"));

    teletype("text");
    EXPECT_EQ(shown().rows(), 0);
    EXPECT_EQ(row(leftBehind(), 1), padded("report"));

    video(0x0013);
    EXPECT_EQ(leftBehind().rows(), 0);
    teletype("again");
    video(0x0013);
    EXPECT_EQ(row(leftBehind(), 0), padded("again"));
    EXPECT_EQ(row(shown(), 0), padded(""));
}

}  // namespace

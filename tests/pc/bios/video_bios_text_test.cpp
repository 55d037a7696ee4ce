/*
 * Drives the text side of the video BIOS through interrupt 10h and checks the result in three
 * places: the cells or pixels in video memory, the cursor the BIOS reports, and the CRTC
 * registers. The first fixture works in the power-on text mode; the second inherits its helpers
 * and switches to mode 13h before each test. Every test has its own machine, and within a test the
 * cursor and screen left by one call are the starting point of the next.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "pc/bios/bios_data_area.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/font.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_crtc.h"

namespace {

constexpr pc::Linear colourText = 0xB8000;
constexpr pc::Linear graphicsWindow = 0xA0000;
constexpr int columns = 80;

// A machine in mode 03h, with helpers for the calls and the cells.
class VideoBiosText : public testing::Test {
  protected:
    // Takes the registers by value, so the caller's block stays as it was and the answer is the
    // returned copy.
    pc::Registers call(pc::Registers registers) {
        machine.interrupt(0x10, registers);
        return registers;
    }
    pc::Registers call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                       std::uint16_t dx = 0) {
        pc::Registers registers;
        registers.ax = ax;
        registers.bx = bx;
        registers.cx = cx;
        registers.dx = dx;
        return call(registers);
    }
    // The character passes through an unsigned byte first; a negative char would otherwise be
    // sign-extended and overwrite the 0Eh in AH. The colour goes into BL, with page 0 in BH.
    void teletype(std::string_view text, std::uint8_t colour = 0) {
        for (char c : text)
            call(static_cast<std::uint16_t>(0x0E00 | static_cast<std::uint8_t>(c)), colour);
    }
    void moveCursor(int row, int column, int page = 0) {
        call(0x0200, static_cast<std::uint16_t>(page << 8), 0,
             static_cast<std::uint16_t>(row << 8 | column));
    }
    // Pages lie 1000h bytes apart although 80 * 25 cells fill only 4000 bytes. A cell is a word
    // with the attribute in the high byte and the character in the low one.
    std::uint16_t cell(int row, int column, int page = 0) const {
        return machine.memory().read16(
            colourText + static_cast<pc::Linear>(page * 0x1000 + 2 * (row * columns + column)));
    }
    // Writes page 0 directly, without the BIOS, so the cursor does not move.
    void setCell(int row, int column, std::uint16_t value) {
        machine.memory().write16(colourText + static_cast<pc::Linear>(2 * (row * columns + column)),
                                 value);
    }
    // Asks the BIOS for the position it keeps for the page. The hardware cursor is read separately
    // below, as the two differ for a page that is not shown.
    std::pair<int, int> cursor(int page = 0) {
        const pc::Registers answer = call(0x0300, static_cast<std::uint16_t>(page << 8));
        return {answer.dh(), answer.dl()};
    }
    std::uint16_t crtcCursorLocation() const { return machine.vga().crtc().cursorLocation(); }

    pc::Machine machine;
};

TEST_F(VideoBiosText, PowerOnLeavesABlankScreenWithTheCursorHome) {
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < columns; ++column) ASSERT_EQ(cell(row, column), 0x0720);
    }
    EXPECT_EQ(cursor(), std::make_pair(0, 0));
    EXPECT_EQ(call(0x0300).cx, 0x0607);
    EXPECT_EQ(crtcCursorLocation(), 0);
    EXPECT_EQ(machine.memory().read8(pc::bda::at(pc::bda::videoMode)), 0x03);
}

TEST_F(VideoBiosText, CursorPositionMovesTheHardwareCursorOfThePageShown) {
    moveCursor(10, 20);
    EXPECT_EQ(cursor(), std::make_pair(10, 20));
    EXPECT_EQ(crtcCursorLocation(), 10 * columns + 20);

    moveCursor(3, 4, 1);  // another page: only its data-area entry changes
    EXPECT_EQ(cursor(1), std::make_pair(3, 4));
    EXPECT_EQ(crtcCursorLocation(), 10 * columns + 20);

    call(0x0501);  // show page 1: the picture starts 4 KB on, the cursor follows the page
    EXPECT_EQ(machine.memory().read8(pc::bda::at(pc::bda::activePage)), 1);
    EXPECT_EQ(machine.memory().read16(pc::bda::at(pc::bda::pageStart)), 0x1000);
    // The CRTC counts cells, not bytes: 1000h bytes are 800h cells. The cursor location includes
    // that start, here 2048 + 244 = 2292.
    EXPECT_EQ(machine.vga().crtc().startAddress(), 0x800);
    EXPECT_EQ(crtcCursorLocation(), 0x800 + 3 * columns + 4);
    EXPECT_EQ(call(0x0F00).bh(), 1);
}

TEST_F(VideoBiosText, CursorShapeIsKeptAsGivenAndScaledOntoTheCell) {
    call(0x0100, 0, 0x0607);
    EXPECT_EQ(machine.vga().crtc().cursorStart().line, 0x0D);
    EXPECT_EQ(machine.vga().crtc().cursorEnd().line, 0x0E);
    // Bit 5 of the start line, 20h in CH, switches the cursor off.
    call(0x0100, 0, 0x2000);
    EXPECT_TRUE(machine.vga().crtc().cursorStart().off);
    EXPECT_EQ(call(0x0300).cx, 0x2000);
}

TEST_F(VideoBiosText, TeletypeWritesCharactersKeepingTheAttributeAndWraps) {
    // Only the attribute matters here: 'H' takes over 1Eh, while 'i' in the next cell finds the
    // 07h of the blank screen.
    setCell(0, 0, 0x1E00);
    teletype("Hi");
    EXPECT_EQ(cell(0, 0), 0x1E48);
    EXPECT_EQ(cell(0, 1), 0x0769);
    EXPECT_EQ(cursor(), std::make_pair(0, 2));

    // 'a' and 'b' fill columns 78 and 79, which leaves 'c' for the start of row 3.
    moveCursor(2, 78);
    teletype("abc");
    EXPECT_EQ(cell(2, 79) & 0xFF, 'b');
    EXPECT_EQ(cell(3, 0) & 0xFF, 'c');
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
    EXPECT_EQ(crtcCursorLocation(), 3 * columns + 1);
}

TEST_F(VideoBiosText, TeletypeControlCodesMoveTheCursor) {
    moveCursor(5, 10);
    teletype("\r");
    EXPECT_EQ(cursor(), std::make_pair(5, 0));
    teletype("\n");
    EXPECT_EQ(cursor(), std::make_pair(6, 0));
    // At column 0 a backspace stays put and does not climb to the row above.
    teletype("\b");
    EXPECT_EQ(cursor(), std::make_pair(6, 0));
    teletype("xy\b");
    EXPECT_EQ(cursor(), std::make_pair(6, 1));
    teletype("\a");
    EXPECT_EQ(cursor(), std::make_pair(6, 1));
    // The 'y' is also still there because a backspace moves the cursor without erasing.
    EXPECT_EQ(cell(6, 1), 0x0779);  // the bell writes nothing
}

// A line feed on the last row scrolls the whole screen up; the new row takes the attribute of
// the cell at the cursor.
TEST_F(VideoBiosText, TeletypeScrollsAtTheBottomWithTheAttributeAtTheCursor) {
    setCell(0, 0, 0x0741);
    setCell(1, 0, 0x0742);
    // The attribute 4Fh differs from the 07h around it, so the new row shows which cell it was
    // taken from.
    setCell(24, 5, 0x4F43);
    moveCursor(24, 5);
    teletype("\n");
    EXPECT_EQ(cursor(), std::make_pair(24, 5));
    EXPECT_EQ(cell(0, 0), 0x0742);
    EXPECT_EQ(cell(23, 5), 0x4F43);
    for (int column = 0; column < columns; ++column) ASSERT_EQ(cell(24, column), 0x4F20);

    moveCursor(24, 79);
    teletype("z");  // the last cell: wrap and scroll
    EXPECT_EQ(cell(23, 79) & 0xFF, 'z');
    EXPECT_EQ(cursor(), std::make_pair(24, 0));
}

TEST_F(VideoBiosText, ScrollWindowMovesOnlyTheWindowAndFillsWithTheAttribute) {
    // Each row gets its own letter, 'A' for row 0, so a cell's letter tells which row it came
    // from.
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < columns; ++column) {
            setCell(row, column, static_cast<std::uint16_t>(0x0700 | ('A' + row)));
        }
    }
    // BH is the fill attribute, CX the top left corner and DX the bottom right. Row 2 receives row
    // 4, 'E', and row 4 receives row 6, 'G'; rows 5 and 6 are left blank.
    call(0x0602, 0x1700, 0x0205, 0x0609);  // up 2: rows 2-6, columns 5-9
    EXPECT_EQ(cell(2, 5), 0x0700 | 'E');
    EXPECT_EQ(cell(4, 9), 0x0700 | 'G');
    EXPECT_EQ(cell(5, 5), 0x1720);
    EXPECT_EQ(cell(6, 9), 0x1720);
    // Cells just outside the left, right and bottom edges keep their letters.
    EXPECT_EQ(cell(2, 4), 0x0700 | 'C');
    EXPECT_EQ(cell(2, 10), 0x0700 | 'C');
    EXPECT_EQ(cell(7, 5), 0x0700 | 'H');

    call(0x0701, 0x2000, 0x0A00, 0x0B4F);  // down 1: rows 10-11, whole width
    EXPECT_EQ(cell(10, 0), 0x2020);
    EXPECT_EQ(cell(11, 79), 0x0700 | 'K');
    EXPECT_EQ(cell(12, 0), 0x0700 | 'M');

    call(0x0600, 0x1F00, 0x0000, 0xFFFF);  // AL 0 clears; the corner is clipped to the screen
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < columns; ++column) ASSERT_EQ(cell(row, column), 0x1F20);
    }
}

TEST_F(VideoBiosText, WriteAndReadCharactersAtTheCursor) {
    moveCursor(1, 78);
    // The count runs over columns 78 and 79 and row 2, column 0. The cell after that is untouched
    // and the cursor stays where it was.
    call(0x0941, 0x001E, 3);  // three 'A' in 1Eh, on to the next row
    EXPECT_EQ(cell(1, 78), 0x1E41);
    EXPECT_EQ(cell(2, 0), 0x1E41);
    EXPECT_EQ(cell(2, 1), 0x0720);
    EXPECT_EQ(cursor(), std::make_pair(1, 78));

    // Had BL been used, the cells would read 7042h.
    call(0x0A42, 0x0070, 2);  // 0Ah keeps the attribute
    EXPECT_EQ(cell(1, 78), 0x1E42);
    EXPECT_EQ(call(0x0800).ax, 0x1E42);
}

class VideoBiosGraphics : public VideoBiosText {
  protected:
    // From here on the cell helpers do not apply, since they address the colour text window; use
    // pixel instead, with one byte to a pixel and 320 to a line.
    void SetUp() override { call(0x0013); }
    std::uint8_t pixel(int x, int y) const {
        return machine.memory().read8(graphicsWindow + static_cast<pc::Linear>(320 * y + x));
    }
};

// The glyph of the 8 × 8 table appears at the cursor's cell in colour BL, the rest of the cell
// in colour 0.
TEST_F(VideoBiosGraphics, TeletypeDrawsTheGlyphInTheColour) {
    moveCursor(2, 39);
    // Dirties the cell's top left pixel, so the test also shows that the old contents are
    // replaced.
    machine.memory().write8(graphicsWindow + 320 * 16 + 39 * 8, 0x55);
    teletype("A", 0x2C);
    const auto glyph = pc::font8x8().subspan('A' * 8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Bit 7 of a glyph byte is the leftmost pixel, so shifting by x brings the bit for
            // column x to the top.
            const bool set = (glyph[y] << x) & 0x80;
            ASSERT_EQ(pixel(39 * 8 + x, 16 + y), set ? 0x2C : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(cursor(), std::make_pair(3, 0));  // 40 columns
    // The teletype has moved on to the next row, so the cursor must go back before the character
    // is read.
    moveCursor(2, 39);
    EXPECT_EQ(call(0x0800).al(), 'A');
}

TEST_F(VideoBiosGraphics, TeletypeScrollsThePictureUpByACharacterRow) {
    machine.memory().write8(graphicsWindow + 320 * 8 + 7, 3);
    machine.memory().write8(graphicsWindow + 320 * 199 + 319, 4);
    moveCursor(24, 0);
    teletype("\n");
    EXPECT_EQ(pixel(7, 0), 3);
    EXPECT_EQ(pixel(319, 191), 4);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(pixel(x, 199), 0);
    EXPECT_EQ(cursor(), std::make_pair(24, 0));
}

}  // namespace

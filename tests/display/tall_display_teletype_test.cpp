/*
 * Writes text through the display and checks two results: the glyph pixels in the scanned-out
 * picture and the cursor word in the BIOS data area. A test places the cursor by writing that word
 * itself; writeText starts from there and leaves the new position in the same word. With 8 × 8
 * cells the 360 × 480 screen has 45 columns and 60 rows, which sets the limits for wrapping and
 * scrolling.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "display/tall_display.h"
#include "pc/bios/bios_data_area.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/font.h"
#include "pc/vga/vga_default_palette.h"
#include "tests/display/tall_display_test_support.h"

namespace {

using tall_test::Picture;
using tall_test::TallGraphicsTest;

// Ink and paper are both non-zero, so drawnPixels() counts the background dots of a cell too, 64
// pixels a cell.
constexpr std::uint8_t ink = 14;
constexpr std::uint8_t paper = 3;

struct Position {
    int row = 0;
    int column = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

std::ostream& operator<<(std::ostream& out, const Position& p) {
    return out << "row " << p.row << " column " << p.column;
}

class TallTeletypeTest : public TallGraphicsTest {
  protected:
    TallTeletypeTest() { display.setColours(ink, paper); }

    // The row is in the high byte and the column in the low one: 0716h is row 7, column 22.
    Position cursor() const {
        const std::uint16_t word = machine.memory().read16(pc::bda::at(pc::bda::cursorPositions));
        return Position{word >> 8, word & 0xFF};
    }
    void moveCursor(Position p) {
        machine.memory().write16(pc::bda::at(pc::bda::cursorPositions),
                                 static_cast<std::uint16_t>(p.row << 8 | p.column));
    }
    // The 8 × 8 cell at a text position must show the glyph in ink on paper.
    void expectGlyph(const Picture& shown, Position at, char character) const {
        // A glyph takes eight bytes, so 'A' (65) starts at byte 520. The cast keeps a character
        // above 127 from giving a negative index where char is signed.
        const std::uint8_t* glyph = &pc::font8x8()[static_cast<std::uint8_t>(character) * 8];
        for (int line = 0; line < 8; ++line) {
            for (int dot = 0; dot < 8; ++dot) {
                // Bit 7 of a glyph byte is the leftmost dot.
                const bool set = (glyph[line] << dot) & 0x80;
                ASSERT_EQ(shown.at(at.column * 8 + dot, at.row * 8 + line), set ? ink : paper)
                    << character << " at " << at << ", line " << line << ", dot " << dot;
            }
        }
    }
};

TEST_F(TallTeletypeTest, GlyphsComeFromVector43hInInkOnPaperAtTheCursor) {
    moveCursor({7, 20});
    display.writeText("Ag");

    const Picture shown = picture();
    expectGlyph(shown, {7, 20}, 'A');
    expectGlyph(shown, {7, 21}, 'g');
    EXPECT_EQ(cursor(), (Position{7, 22}));
    EXPECT_EQ(drawnPixels().size(), 2u * 64u) << "nothing outside the two cells";
}

struct CursorCase {
    std::string text;
    Position start;
    Position end;
};

TEST_F(TallTeletypeTest, ControlCharactersAndTheLastColumnMoveTheCursor) {
    // A line feed keeps the column. A tab goes to the next multiple of 8: from 3 to 8, then to 16;
    // from 40 it would reach 48, past the last column 44, and goes to the start of the next row.
    // The wrap comes as soon as column 44 is written, not with the character after it.
    const CursorCase cases[] = {
        {"abc", {0, 0}, {0, 3}},
        {"abc\r", {4, 0}, {4, 0}},
        {"ab\n", {4, 0}, {5, 2}},
        {"ab\b", {4, 0}, {4, 1}},
        {"\b", {4, 0}, {4, 0}},
        {"a\t", {4, 0}, {4, 8}},
        {"\t\t", {4, 3}, {4, 16}},
        {"\t", {4, 40}, {5, 0}},
        {std::string(44, 'x'), {4, 0}, {4, 44}},
        {std::string(45, 'x'), {4, 0}, {5, 0}},
        {"y", {4, 44}, {5, 0}},
    };
    for (const CursorCase& c : cases) {
        moveCursor(c.start);
        display.writeText(c.text);
        EXPECT_EQ(cursor(), c.end) << "\"" << c.text << "\" from " << c.start;
    }
    moveCursor({4, 10});
    // Unlike a bare line feed, the line end here also takes the cursor back to column 0.
    display.writeTextLine("ab");
    EXPECT_EQ(cursor(), (Position{5, 0}));
}

TEST_F(TallTeletypeTest, BackspaceAndCarriageReturnDrawOverWithoutErasing) {
    moveCursor({2, 0});
    // The backspace returns to column 1, where c replaces b; the carriage return goes to column 0,
    // where d replaces a.
    display.writeText("ab\bc\rd");

    const Picture shown = picture();
    expectGlyph(shown, {2, 0}, 'd');
    expectGlyph(shown, {2, 1}, 'c');
}

TEST_F(TallTeletypeTest, FormFeedRunsTheWholeModeSequence) {
    // Changed first, so that the reload of the palette by the form feed can be seen.
    display.setPaletteEntry(40, 1, 1, 1);
    display.writeText("text");

    display.writeText("\f");

    EXPECT_TRUE(drawnPixels().empty());
    EXPECT_EQ(dac(40), pc::vgaDefaultPalette[40]);
    EXPECT_EQ(cursor(), (Position{0, 0}));
}

// A new line on row 60 moves every pixel up by one character row and paints the freed rows.
TEST_F(TallTeletypeTest, ANewLineOnTheLastRowScrollsThePictureUpOneCharacterRow) {
    // A fan of lines in colours 1 to 120 gives the picture varied content, so that a wrong shift
    // shows.
    for (std::int16_t i = 0; i < 120; ++i) {
        display.setColours(static_cast<std::int16_t>(i + 1), 0);
        display.drawLine(i, 0, static_cast<std::int16_t>(359 - i), 479);
    }
    display.setColours(ink, paper);
    moveCursor({59, 3});
    display.writeText("Z");
    // Taken after the Z is drawn, so the comparison covers its move from row 59 to row 58 as well.
    const Picture before = picture();

    display.writeText("\n");

    const Picture after = picture();
    for (int y = 0; y < 472; ++y) {
        for (int x = 0; x < 360; ++x)
            ASSERT_EQ(after.at(x, y), before.at(x, y + 8)) << x << "," << y;
    }
    for (int y = 472; y < 480; ++y) {
        for (int x = 0; x < 360; ++x) ASSERT_EQ(after.at(x, y), paper) << x << "," << y;
    }
    expectGlyph(after, {58, 3}, 'Z');
    EXPECT_EQ(cursor(), (Position{59, 4}));

    // Filling the last column of the last row scrolls at once: the W is on row 58 already, with no
    // further character written.
    moveCursor({59, 44});
    display.writeText("W");
    expectGlyph(picture(), {58, 44}, 'W');
    EXPECT_EQ(cursor(), (Position{59, 0}));
}

}  // namespace

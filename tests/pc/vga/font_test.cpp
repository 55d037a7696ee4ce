#include "pc/vga/font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>

namespace {

std::span<const std::uint8_t> glyph(std::span<const std::uint8_t> font, int rows, int code) {
    return font.subspan(static_cast<std::size_t>(code * rows), static_cast<std::size_t>(rows));
}

bool blank(std::span<const std::uint8_t> rows) {
    return std::all_of(rows.begin(), rows.end(), [](std::uint8_t row) { return row == 0; });
}

struct FontCase {
    const char* name;
    std::span<const std::uint8_t> (*font)();
    int rows;
};

class Fonts : public testing::TestWithParam<FontCase> {};

TEST_P(Fonts, HoldAllCodesOfThePcCharacterSet) {
    const FontCase& c = GetParam();
    const std::span<const std::uint8_t> font = c.font();
    ASSERT_EQ(font.size(), 256u * c.rows);

    for (int code : {0x00, 0x20, 0xFF}) EXPECT_TRUE(blank(glyph(font, c.rows, code))) << code;
    for (int code = 0x21; code <= 0x7E; ++code) {
        EXPECT_FALSE(blank(glyph(font, c.rows, code))) << "printable code " << code;
    }
    // Symbols of the control codes, box drawing, blocks and Greek come from the PC's set.
    for (int code : {0x01, 0x10, 0x1E, 0x7F, 0xB2, 0xBA, 0xC9, 0xDC, 0xDF, 0xE0, 0xE3, 0xFE}) {
        EXPECT_FALSE(blank(glyph(font, c.rows, code))) << "code " << code;
    }
}

TEST_P(Fonts, DrawLinesAndBlocksToTheCellEdges) {
    const FontCase& c = GetParam();
    const std::span<const std::uint8_t> font = c.font();
    const auto rowsOf = [&](int code) { return glyph(font, c.rows, code); };

    // C4h, a horizontal line, has one full row and nothing else but blanks.
    const auto line = rowsOf(0xC4);
    EXPECT_EQ(std::count(line.begin(), line.end(), 0xFF), 1);
    EXPECT_EQ(std::count(line.begin(), line.end(), 0x00), c.rows - 1);
    // B3h, a vertical line, reaches the top and the bottom row.
    EXPECT_NE(rowsOf(0xB3).front(), 0);
    EXPECT_NE(rowsOf(0xB3).back(), 0);
    // DBh is the full block, DFh its upper half.
    EXPECT_TRUE(std::all_of(rowsOf(0xDB).begin(), rowsOf(0xDB).end(),
                            [](std::uint8_t row) { return row == 0xFF; }));
    EXPECT_EQ(rowsOf(0xDF).front(), 0xFF);
    EXPECT_EQ(rowsOf(0xDF).back(), 0x00);
}

INSTANTIATE_TEST_SUITE_P(Font, Fonts,
                         testing::Values(FontCase{"8x16", pc::font8x16, 16},
                                         FontCase{"8x8", pc::font8x8, 8}),
                         [](const testing::TestParamInfo<FontCase>& info) {
                             return std::string("Glyphs") + info.param.name;
                         });

// 'A' has its crossbar: the two legs, then a full row between them, in both sizes.
TEST(Font, LetterAHasItsShape) {
    for (const FontCase& c :
         {FontCase{"8x16", pc::font8x16, 16}, FontCase{"8x8", pc::font8x8, 8}}) {
        const auto rows = glyph(c.font(), c.rows, 'A');
        const auto widest = std::max_element(rows.begin(), rows.end(), [](auto a, auto b) {
            return std::popcount(a) < std::popcount(b);
        });
        EXPECT_GE(std::popcount(*widest), 5) << c.name;
        EXPECT_NE(widest, rows.begin()) << c.name;
    }
}

}  // namespace

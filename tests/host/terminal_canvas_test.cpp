/*
 * Checks the bytes that TerminalCanvas writes to turn the screen from one frame into the next. The
 * canvas keeps the last frame and the colours last set, so the result of update depends on the
 * calls before it. The remaining tests cover the choice between 24-bit and 256-colour output.
 */
#include "host/terminal_canvas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

host::TerminalFrame frameOf(host::TerminalSize size, host::TerminalCell cell = {}) {
    host::TerminalFrame frame;
    frame.size = size;
    frame.cells.assign(static_cast<std::size_t>(size.columns * size.rows), cell);
    return frame;
}

const host::TerminalCell whiteOnBlue{'A', {255, 255, 255}, {0, 0, 170}};

TEST(TerminalCanvas, FirstFrameClearsAndDrawsEveryCell) {
    host::TerminalCanvas canvas(host::ColourDepth::trueColour);
    // The second row needs a cursor move but no colours, because those set for the first row still
    // hold.
    const std::string bytes = canvas.update(frameOf({2, 2}, whiteOnBlue));
    EXPECT_EQ(bytes,
              "\x1b[0m\x1b[2J"
              "\x1b[1;1H\x1b[38;2;255;255;255;48;2;0;0;170mAA"
              "\x1b[2;1HAA");
}

TEST(TerminalCanvas, OnlyChangedCellsAreWritten) {
    host::TerminalCanvas canvas(host::ColourDepth::trueColour);
    host::TerminalFrame frame = frameOf({4, 2}, whiteOnBlue);
    canvas.update(frame);
    EXPECT_EQ(canvas.update(frame), "");
    // Cells are addressed by column and row from 0, the terminal by row and column from 1: (2, 1)
    // becomes 2;3.
    frame.at(2, 1) = host::TerminalCell{'B', {255, 255, 255}, {0, 0, 0}};
    frame.at(3, 1) = host::TerminalCell{0xDF, {255, 0, 0}, {0, 0, 0}};
    // The neighbour needs no move; only the colour that changes is set again.
    EXPECT_EQ(canvas.update(frame), "\x1b[2;3H\x1b[48;2;0;0;0mB\x1b[38;2;255;0;0m\u2580");
}

TEST(TerminalCanvas, NewSizeRedrawsEverything) {
    host::TerminalCanvas canvas(host::ColourDepth::trueColour);
    canvas.update(frameOf({2, 1}, whiteOnBlue));
    const std::string bytes = canvas.update(frameOf({3, 1}, whiteOnBlue));
    EXPECT_EQ(bytes, "\x1b[0m\x1b[2J\x1b[1;1H\x1b[38;2;255;255;255;48;2;0;0;170mAAA");
}

TEST(TerminalCanvas, PaletteColoursWithout24Bits) {
    host::TerminalCanvas canvas(host::ColourDepth::palette256);
    EXPECT_EQ(canvas.update(frameOf({1, 1}, whiteOnBlue)),
              "\x1b[0m\x1b[2J\x1b[1;1H\x1b[38;5;231;48;5;19mA");
}

TEST(TerminalCanvas, NearestXterm256Colours) {
    struct Case {
        pc::Rgb colour;
        int index;
    };
    // The colour cube has the levels 0, 95, 135, 175, 215 and 255, numbered from 16: blue 170 is
    // nearest to 175, the third step, giving 16 + 3 = 19. The greys run from 232 in steps of ten
    // from 8: 170 is nearer to 168, entry 248, than to the cube's 175.
    const Case cases[] = {
        {{0, 0, 0}, 16},     {{255, 255, 255}, 231}, {{0, 0, 170}, 19},      {{170, 170, 170}, 248},
        {{85, 85, 85}, 240}, {{255, 85, 85}, 203},   {{128, 128, 128}, 244},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(testing::Message() << int{entry.colour.red} << "," << int{entry.colour.green}
                                        << "," << int{entry.colour.blue});
        EXPECT_EQ(host::nearestXterm256(entry.colour), entry.index);
    }
}

TEST(TerminalCanvas, ColourDepthFromColorterm) {
    EXPECT_EQ(host::colourDepthFrom("truecolor"), host::ColourDepth::trueColour);
    EXPECT_EQ(host::colourDepthFrom("24bit"), host::ColourDepth::trueColour);
    EXPECT_EQ(host::colourDepthFrom("yes"), host::ColourDepth::palette256);
    EXPECT_EQ(host::colourDepthFrom(nullptr), host::ColourDepth::palette256);
}

}  // namespace

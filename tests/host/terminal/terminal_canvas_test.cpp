#include "host/terminal/terminal_canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

namespace {

host::TerminalFrame frameOf(host::TerminalSize size, host::TerminalCell cell = {}) {
    host::TerminalFrame frame;
    frame.size = size;
    frame.cells.assign(static_cast<std::size_t>(size.columns * size.rows), cell);
    return frame;
}

const host::TerminalCell whiteOnBlue{'A', pc::Rgb{255, 255, 255}, pc::Rgb{0, 0, 170}};

TEST(TerminalCanvas, FirstFrameClearsAndDrawsEveryCell) {
    host::TerminalCanvas canvas(host::ColourDepth::trueColour);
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
    frame.at(2, 1) = host::TerminalCell{'B', pc::Rgb{255, 255, 255}, pc::Rgb{0, 0, 0}};
    frame.at(3, 1) = host::TerminalCell{0xDF, pc::Rgb{255, 0, 0}, pc::Rgb{0, 0, 0}};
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

TEST(TerminalCanvas, ColourDepthFromTermAndColorterm) {
    struct Case {
        const char* term;
        const char* colorterm;
        host::ColourDepth depth;
    };
    const Case cases[] = {
        {"xterm-256color", "truecolor", host::ColourDepth::trueColour},
        {"xterm-256color", "24bit", host::ColourDepth::trueColour},
        {"xterm-256color", "yes", host::ColourDepth::palette256},
        {"xterm-256color", nullptr, host::ColourDepth::palette256},
        // The Linux console takes 256 colours at most, whatever COLORTERM was left set to.
        {"linux", "truecolor", host::ColourDepth::palette256},
        {"linux", nullptr, host::ColourDepth::palette256},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(testing::Message()
                     << entry.term << " " << (entry.colorterm ? entry.colorterm : "(unset)"));
        EXPECT_EQ(host::colourDepthFrom(entry.term, entry.colorterm), entry.depth);
    }
}

// A picture of two cells in palette entries 1 (upper) and 2 (lower), and entry 3 beside it.
host::TerminalFrame pictureInEntries() {
    host::TerminalFrame frame =
        frameOf({2, 1}, {0xDF, host::TerminalColour::ofEntry(1), host::TerminalColour::ofEntry(2)});
    frame.at(1, 0).foreground = host::TerminalColour::ofEntry(3);
    std::array<pc::Rgb, 256> palette{};
    palette[1] = {255, 0, 0};
    palette[2] = {0, 255, 0};
    palette[3] = {0, 0, 255};
    frame.palette = palette;
    return frame;
}

// The OSC 4 that sets that picture's three entries.
constexpr std::string_view pictureEntries =
    "\x1b]4;1;rgb:ff/00/00;2;rgb:00/ff/00;3;rgb:00/00/ff\x1b\\";

TEST(TerminalCanvas, PictureInPaletteEntriesIsDrawnOnceThenOnlyTheEntriesItShowsChange) {
    host::TerminalCanvas canvas(host::ColourDepth::trueColour);
    host::TerminalFrame frame = pictureInEntries();
    // The three entries that the cells show, before the cells; no other entry.
    EXPECT_EQ(canvas.update(frame), "\x1b[0m\x1b[2J" + std::string(pictureEntries) +
                                        "\x1b[1;1H\x1b[38;5;1;48;5;2m\u2580\x1b[38;5;3m\u2580");
    EXPECT_TRUE(canvas.paletteRedefined());
    EXPECT_EQ(canvas.update(frame), "");
    // The DAC changes entries that no cell shows: nothing to send.
    (*frame.palette)[0] = {9, 9, 9};
    (*frame.palette)[200] = {0x12, 0x34, 0xAB};
    EXPECT_EQ(canvas.update(frame), "");
    // It changes one that cells show: that one, and no cell.
    (*frame.palette)[2] = {0, 0, 0};
    EXPECT_EQ(canvas.update(frame), "\x1b]4;2;rgb:00/00/00\x1b\\");
}

TEST(TerminalCanvas, EntryComingIntoUseIsSetBeforeTheCellsDrawnInIt) {
    host::TerminalCanvas canvas(host::ColourDepth::trueColour);
    host::TerminalFrame frame = pictureInEntries();
    canvas.update(frame);
    // Entry 200 changed while no cell showed it; entry 3 goes out of use and changes.
    (*frame.palette)[200] = {0x12, 0x34, 0xAB};
    frame.at(1, 0).foreground = host::TerminalColour::ofEntry(200);
    EXPECT_EQ(canvas.update(frame), "\x1b]4;200;rgb:12/34/ab\x1b\\\x1b[1;2H\x1b[38;5;200m\u2580");
    (*frame.palette)[3] = {7, 7, 7};
    EXPECT_EQ(canvas.update(frame), "");
    // Back in use, entry 3 takes the DAC's colour of now, not the one it was last set to.
    frame.at(0, 0).foreground = host::TerminalColour::ofEntry(3);
    EXPECT_EQ(canvas.update(frame), "\x1b]4;3;rgb:07/07/07\x1b\\\x1b[1;1H\x1b[38;5;3m\u2580");
}

TEST(TerminalCanvas, CellsLeftForWantOfRoomKeepTheirEntriesUpToDate) {
    host::TerminalCanvas canvas(host::ColourDepth::trueColour);
    host::TerminalFrame frame = pictureInEntries();
    canvas.update(frame);
    // Both cells go to entries 5 and 6, but only the first fits: the second still shows
    // entries 2 and 3, whose changes go on being sent; entry 1, which no cell shows any more,
    // is left.
    for (host::TerminalCell& cell : frame.cells) {
        cell.foreground = host::TerminalColour::ofEntry(5);
        cell.background = host::TerminalColour::ofEntry(6);
    }
    (*frame.palette)[1] = {1, 1, 1};
    (*frame.palette)[3] = {3, 3, 3};
    EXPECT_EQ(canvas.update(frame, 1),
              "\x1b]4;3;rgb:03/03/03;5;rgb:00/00/00;6;rgb:00/00/00\x1b\\"
              "\x1b[1;1H\x1b[38;5;5;48;5;6m\u2580");
    EXPECT_TRUE(canvas.cellsLeft());
    (*frame.palette)[2] = {2, 2, 2};
    EXPECT_EQ(canvas.update(frame), "\u2580");
}

TEST(TerminalCanvas, HalfBlockOfOneEntryIsDrawnAsABlank) {
    host::TerminalCanvas canvas(host::ColourDepth::trueColour);
    host::TerminalFrame frame = pictureInEntries();
    canvas.update(frame);
    // The picture cleared to entry 0: blanks in it, the foreground left as it is.
    for (host::TerminalCell& cell : frame.cells) {
        cell.foreground = cell.background = host::TerminalColour::ofEntry(0);
    }
    EXPECT_EQ(canvas.update(frame), "\x1b]4;0;rgb:00/00/00\x1b\\\x1b[1;1H\x1b[48;5;0m  ");
    // Half blocks in colours of their own stay half blocks, and a text's blank takes its own
    // foreground, as a terminal keeps it for the cell.
    host::TerminalCanvas direct(host::ColourDepth::trueColour);
    const pc::Rgb black{0, 0, 0};
    host::TerminalFrame text = frameOf({3, 1}, {0xDF, black, black});
    text.at(1, 0) = whiteOnBlue;
    text.at(2, 0) = {' ', pc::Rgb{255, 255, 85}, pc::Rgb{0, 0, 170}};
    EXPECT_EQ(direct.update(text),
              "\x1b[0m\x1b[2J\x1b[1;1H\x1b[38;2;0;0;0;48;2;0;0;0m\u2580"
              "\x1b[38;2;255;255;255;48;2;0;0;170mA\x1b[38;2;255;255;85m ");
}

TEST(TerminalCanvas, NewSizeWritesTheEntriesInUseAgain) {
    host::TerminalCanvas canvas(host::ColourDepth::palette256);
    canvas.update(pictureInEntries());
    host::TerminalFrame wider = pictureInEntries();
    wider.size = {3, 1};
    wider.cells.push_back(wider.cells.back());
    EXPECT_EQ(canvas.update(wider),
              "\x1b[0m\x1b[2J" + std::string(pictureEntries) +
                  "\x1b[1;1H\x1b[38;5;1;48;5;2m\u2580\x1b[38;5;3m\u2580\u2580");
}

TEST(TerminalCanvas, FrameWithoutPaletteGivesThePaletteBackAndRedrawsEveryCell) {
    host::TerminalCanvas canvas(host::ColourDepth::palette256);
    canvas.update(pictureInEntries());
    // The same cells in colours of their own are drawn anew, in xterm's colours again.
    const host::TerminalFrame text = frameOf({2, 1}, whiteOnBlue);
    EXPECT_EQ(canvas.update(text), "\x1b]104\x1b\\\x1b[1;1H\x1b[38;5;231;48;5;19mAA");
    EXPECT_FALSE(canvas.paletteRedefined());
    EXPECT_EQ(canvas.update(text), "");
}

TEST(TerminalCanvas, CellsBeyondTheBudgetWaitForTheNextUpdate) {
    host::TerminalCanvas canvas(host::ColourDepth::trueColour);
    canvas.update(frameOf({3, 2}, whiteOnBlue));
    host::TerminalFrame frame = frameOf({3, 2}, whiteOnBlue);
    for (host::TerminalCell& cell : frame.cells) cell.character = 'B';
    // One byte of room: one cell goes, and each update after it goes on where it stopped.
    EXPECT_EQ(canvas.update(frame, 1), "\x1b[1;1HB");
    EXPECT_TRUE(canvas.cellsLeft());
    EXPECT_EQ(canvas.update(frame, 4), "BB\x1b[2;1HB");
    frame.at(0, 0).character = 'C';
    EXPECT_EQ(canvas.update(frame), "BB\x1b[1;1HC");
    EXPECT_FALSE(canvas.cellsLeft());
}

}  // namespace

#include "host/terminal/terminal_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pc/memory_bus.h"
#include "pc/vga/vga.h"

namespace {

TEST(TerminalFrame, FourByThreeAreaFitsTheTerminal) {
    struct Case {
        host::TerminalSize size;
        host::CellArea area;
    };
    const Case cases[] = {
        // 100 x 74 square pixels, the nearest 4:3 that whole cells allow, centred.
        {{100, 40}, {0, 1, 100, 37}},
        // A wide terminal: the height decides, the picture stands in the middle.
        {{200, 30}, {60, 0, 80, 30}},
        {{80, 24}, {8, 0, 64, 24}},
        {{1, 1}, {0, 0, 1, 1}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(testing::Message() << entry.size.columns << " x " << entry.size.rows);
        EXPECT_EQ(host::fourByThreeArea(entry.size), entry.area);
    }
}

host::TerminalFrame blank(host::TerminalSize size) {
    host::TerminalFrame frame;
    frame.size = size;
    frame.cells.resize(static_cast<std::size_t>(size.columns * size.rows));
    return frame;
}

TEST(TerminalFrame, HalfBlocksSampleTheNearestPixels) {
    // Four columns by four rows of pixels on a terminal area of two cells by one: each cell
    // shows the pixel at its upper half and the one at its lower half.
    const std::vector<std::uint8_t> pixels{
        1, 1, 2, 2,  //
        1, 1, 2, 2,  //
        3, 3, 4, 4,  //
        3, 3, 4, 4,
    };
    host::TerminalFrame frame = blank({3, 1});
    host::drawHalfBlocks(pixels, 4, 4, frame);
    // Three columns by one row take a 4:3 area of two columns, from the left at column 0.
    const auto entry = host::TerminalColour::ofEntry;
    EXPECT_EQ(frame.at(0, 0), (host::TerminalCell{0xDF, entry(1), entry(3)}));
    EXPECT_EQ(frame.at(1, 0), (host::TerminalCell{0xDF, entry(2), entry(4)}));
    EXPECT_EQ(frame.at(2, 0), host::TerminalCell{});
    // In colours of their own: each entry as the palette has it.
    std::array<pc::Rgb, 256> palette{};
    for (int index = 1; index <= 4; ++index)
        palette[index] = pc::Rgb{0, 0, static_cast<std::uint8_t>(index)};
    host::resolveEntries(palette, frame);
    EXPECT_EQ(frame.at(0, 0), (host::TerminalCell{0xDF, palette[1], palette[3]}));
    EXPECT_EQ(frame.at(1, 0), (host::TerminalCell{0xDF, palette[2], palette[4]}));
    EXPECT_EQ(frame.at(2, 0), host::TerminalCell{});
}

// Mode 13h through the BIOS, pixel (0, 0) in DAC entry 5, whose colour is changed.
std::unique_ptr<pc::Machine> pictureMachine() {
    auto machine = std::make_unique<pc::Machine>();
    pc::Registers registers;
    registers.ax = 0x0013;
    machine->interrupt(0x10, registers);
    machine->memory().write8(0xA000, 0, 5);
    machine->vga().dac().set(5, pc::DacColour{63, 0, 0});
    return machine;
}

TEST(TerminalFrame, PictureInPaletteEntriesWithTheDacAsItsPalette) {
    const auto machine = pictureMachine();
    const host::TerminalFrame frame = host::composeFrame(*machine, {80, 24}, pc::BlinkPhase::shown,
                                                         host::PictureColours::paletteEntries);
    const host::CellArea area = host::fourByThreeArea({80, 24});
    EXPECT_EQ(frame.at(area.left, area.top).foreground, host::TerminalColour::ofEntry(5));
    ASSERT_TRUE(frame.palette);
    EXPECT_EQ((*frame.palette)[5], (pc::Rgb{255, 0, 0}));
    // Around the picture: the border's entry, which the Overscan Colour register names.
    EXPECT_EQ(frame.at(0, 0), (host::TerminalCell{' ', host::TerminalColour::ofEntry(0),
                                                  host::TerminalColour::ofEntry(0)}));

    const host::TerminalFrame direct =
        host::composeFrame(*machine, {80, 24}, pc::BlinkPhase::shown);
    EXPECT_EQ(direct.at(area.left, area.top).foreground, (pc::Rgb{255, 0, 0}));
    EXPECT_FALSE(direct.palette);
    EXPECT_EQ(direct.at(0, 0), host::TerminalCell{});
}

// With the DAC's pixel mask at 0Fh a pixel of colour 8Fh shows entry 0Fh: in colours of the
// terminal's own, and as the entry 8Fh of a palette that holds that colour.
TEST(TerminalFrame, ThePixelMaskPicksTheEntryThatAPixelShows) {
    const auto machine = pictureMachine();
    machine->memory().write8(0xA000, 0, 0x8F);
    machine->vga().dac().set(0x8F, pc::DacColour{63, 0, 0});
    machine->vga().dac().set(0x0F, pc::DacColour{0, 0, 63});
    machine->outb(pc::Dac::pixelMaskPort, 0x0F);
    const host::CellArea area = host::fourByThreeArea({80, 24});
    const pc::Rgb entry0F{0, 0, 255};
    const host::TerminalFrame direct =
        host::composeFrame(*machine, {80, 24}, pc::BlinkPhase::shown);
    EXPECT_EQ(direct.at(area.left, area.top).foreground, entry0F);
    const host::TerminalFrame entries = host::composeFrame(
        *machine, {80, 24}, pc::BlinkPhase::shown, host::PictureColours::paletteEntries);
    EXPECT_EQ(entries.at(area.left, area.top).foreground, host::TerminalColour::ofEntry(0x8F));
    ASSERT_TRUE(entries.palette);
    EXPECT_EQ((*entries.palette)[0x8F], entry0F);
}

TEST(TerminalFrame, TextModeCellsInTheirColoursCentred) {
    const auto machine = std::make_unique<pc::Machine>();
    // White on blue, as the status screen writes it, at row 1, column 1.
    machine->memory().write8(0xB800, 0, 'R');
    machine->memory().write8(0xB800, 1, 0x1F);
    const host::TerminalFrame frame =
        host::composeFrame(*machine, {100, 40}, pc::BlinkPhase::shown);
    const host::TerminalCell cell = frame.cells[static_cast<std::size_t>(7 * 100 + 10)];
    EXPECT_EQ(cell, (host::TerminalCell{'R', pc::Rgb{255, 255, 255}, pc::Rgb{0, 0, 170}}));
    // Around the 80 x 25 screen: black.
    EXPECT_EQ(frame.cells[0], host::TerminalCell{});
}

TEST(TerminalFrame, TextScreenCutOffInASmallTerminal) {
    const auto machine = std::make_unique<pc::Machine>();
    machine->memory().write8(0xB800, 2 * (1 * 80 + 1), 'x');
    const host::TerminalFrame frame = host::composeFrame(*machine, {10, 5}, pc::BlinkPhase::shown);
    ASSERT_EQ(frame.cells.size(), 50u);
    EXPECT_EQ(frame.cells[11].character, 'x');
    // The text screen's light grey on black, not the border's black on black.
    EXPECT_EQ(frame.cells[0].foreground, (pc::Rgb{170, 170, 170}));
}

}  // namespace

/*
 * Checks the mode changes, single pixels, the palette and the colour pair of the display against
 * the state of the emulated VGA and the BIOS data area. The mode tests take a snapshot of
 * registers, planes and DAC, and compare it with one from a second machine that took a simpler
 * path to the same state. The pixel tests go below the picture, to the plane byte and the
 * plane-select registers, because four neighbouring pixels share one offset. Tests on
 * TallDisplayTest start in the machine's initial text mode; those on TallGraphicsTest start in the
 * cleared graphics mode.
 */
#include "display/tall_display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/bios/bios_data_area.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/scanout.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_crtc.h"
#include "pc/vga/vga_default_palette.h"
#include "tests/display/tall_display_test_support.h"
#include "tests/support/tall_mode.h"

namespace {

using display::TallColours;
using tall_test::PixelSet;
using tall_test::TallDisplayTest;
using tall_test::TallGraphicsTest;

// Everything of the VGA and the video BIOS that the mode sequence can touch.
struct VideoState {
    // Each register vector is indexed by register number, which lets a test patch single expected
    // values; dac holds red, green and blue in turn, so entry i starts at 3 * i.
    std::vector<std::uint8_t> sequencer, crtc, graphics, attribute, planes, dac;
    std::uint8_t miscOutput = 0;
    std::uint8_t biosMode = 0;
    std::uint16_t cursor = 0;
    bool operator==(const VideoState&) const = default;
};

// Copies everything by value, so a snapshot stays as it was while the machine runs on.
VideoState videoState(const pc::Machine& machine) {
    const pc::Vga& vga = machine.vga();
    VideoState state;
    for (std::uint8_t i = 0; i < pc::Sequencer::registerCount; ++i) {
        state.sequencer.push_back(vga.sequencer().get(i));
    }
    for (std::uint8_t i = 0; i < pc::CrtController::registerCount; ++i) {
        state.crtc.push_back(vga.crtc().get(i));
    }
    for (std::uint8_t i = 0; i < pc::GraphicsController::registerCount; ++i) {
        state.graphics.push_back(vga.graphics().get(i));
    }
    for (std::uint8_t i = 0; i < pc::AttributeController::registerCount; ++i) {
        state.attribute.push_back(vga.attribute().get(i));
    }
    for (std::uint32_t i = 0; i < pc::Vga::planeCount * pc::Vga::planeBytes; ++i) {
        state.planes.push_back(vga.planeByte(i));
    }
    for (int i = 0; i < 256; ++i) {
        const pc::DacColour colour = vga.dac().get(static_cast<std::uint8_t>(i));
        state.dac.insert(state.dac.end(), {colour.red, colour.green, colour.blue});
    }
    state.miscOutput = vga.miscOutput();
    state.biosMode = machine.memory().read8(pc::bda::at(pc::bda::videoMode));
    state.cursor = machine.memory().read16(pc::bda::at(pc::bda::cursorPositions));
    return state;
}

void setBiosMode(pc::Machine& machine, std::uint8_t mode) {
    pc::Registers registers;
    // The mode is a byte, so AH is 0, which selects the set-mode function of interrupt 10h.
    registers.ax = mode;
    machine.interrupt(0x10, registers);
}

// Ink on every plane and the text screen, so that a sequence that skips a step shows it.
void scribble(pc::Machine& machine) {
    // The step of 97 leaves remainder 1 when divided by 4, so successive writes go to planes 0, 1,
    // 2, 3 and round again.
    for (std::uint32_t i = 0; i < pc::Vga::planeCount * pc::Vga::planeBytes; i += 97) {
        machine.vga().storePlaneByte(i, static_cast<std::uint8_t>(i));
    }
    // Moves the cursor to column 7, so that the later check for position 0 proves a reset.
    machine.memory().write8(pc::bda::at(pc::bda::cursorPositions), 7);
}

TEST_F(TallDisplayTest, EnterGraphicsGivesTheCleared360By480ModeOverMode13h) {
    pc::Machine reference;
    // The reference gets only the BIOS mode set. Its registers, patched below with the values of
    // the sequence, are what the display must arrive at.
    setBiosMode(reference, 0x13);
    scribble(machine);

    display.enterGraphics();

    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    // One unit is four pixels, one from each plane: 360 / 4 = 90.
    EXPECT_EQ(geometry.rowUnits, 90u);
    EXPECT_EQ(geometry.start, 0u);
    EXPECT_TRUE(drawnPixels().empty());
    for (int i = 0; i < 256; ++i) ASSERT_EQ(dac(i), pc::vgaDefaultPalette[i]) << i;

    const VideoState tall = videoState(machine);
    VideoState expected = videoState(reference);
    // Bit 3, chain 4, is off here, so the Map Mask alone decides which planes a write reaches; 0Fh
    // opens all four. Reset value 03h lets the sequencer run.
    expected.sequencer[pc::Sequencer::memoryModeIndex] = 0x06;
    expected.sequencer[pc::Sequencer::mapMaskIndex] = 0x0F;
    expected.sequencer[pc::Sequencer::resetIndex] = 0x03;
    expected.miscOutput = testsupport::tallMiscOutput;
    for (const auto& [index, value] : testsupport::tallCrtcRegisters) expected.crtc[index] = value;
    // Every register not in the sequence is as the BIOS's mode 13h left it, the cursor too.
    EXPECT_EQ(tall.sequencer, expected.sequencer);
    EXPECT_EQ(tall.crtc, expected.crtc);
    EXPECT_EQ(tall.graphics, expected.graphics);
    EXPECT_EQ(tall.attribute, expected.attribute);
    EXPECT_EQ(tall.miscOutput, expected.miscOutput);
    // The BIOS still reports 13h, since the sequence reprograms the registers after the mode set
    // without telling it.
    EXPECT_EQ(tall.biosMode, 0x13);
    EXPECT_EQ(tall.cursor, 0);
    // Register 11h's protect bit is set again: 00h-07h refuse a write.
    EXPECT_TRUE(machine.vga().crtc().verticalRetraceEnd().protect);
}

TEST_F(TallDisplayTest, ClearFromTextAndEnterThenClearEachEqualOneEnterGraphics) {
    pc::Machine once;
    display::TallDisplay onceDisplay(once);
    onceDisplay.enterGraphics();

    // No enterGraphics() comes before this: clear() must enter the mode by itself from the text
    // screen.
    display.clear();
    EXPECT_TRUE(videoState(machine) == videoState(once));

    display.enterGraphics();
    display.clear();
    EXPECT_TRUE(videoState(machine) == videoState(once));
}

TEST_F(TallGraphicsTest, ClearEmptiesThePictureAndReloadsTheDefaultPalette) {
    // The last pixel of the screen, so a clear that stops short is noticed.
    display.plot(359, 479, 37);
    display.plot(0, 0, 200);
    display.setPaletteEntry(37, 1, 2, 3);
    // Entry 0 is the colour of an empty picture; without the reload the cleared screen would show
    // white.
    display.setPaletteEntry(0, 63, 63, 63);

    display.clear();

    EXPECT_TRUE(drawnPixels().empty());
    EXPECT_EQ(dac(37), pc::vgaDefaultPalette[37]);
    EXPECT_EQ(dac(0), (pc::DacColour{0, 0, 0}));
}

struct PixelCase {
    std::int16_t x;
    std::int16_t y;
    std::uint8_t plane;
    std::uint32_t offset;
};

TEST_F(TallGraphicsTest, PlotWritesOnePixelInPlaneXMod4AtNinetyYPlusXOverFour) {
    // For (359, 479) the plane is 359 % 4 = 3 and the offset 43110 + 89 = 43199.
    const PixelCase cases[] = {
        {0, 0, 0, 0}, {1, 0, 1, 0}, {4, 0, 0, 1}, {0, 1, 0, 90}, {359, 479, 3, 90 * 479 + 89}};
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        display.clear();
        display.plot(c.x, c.y, 77);

        // planeByte() interleaves the planes, four bytes an offset: 4 * 43199 + 3 = 172799, the
        // last of the 360 × 480 pixels.
        EXPECT_EQ(machine.vga().planeByte(4 * c.offset + c.plane), 77);
        EXPECT_EQ(mapMask(), 1 << c.plane);
        EXPECT_EQ(drawnPixels(), (PixelSet{{c.x, c.y}}));
        EXPECT_EQ(picture().at(c.x, c.y), 77);
    }
}

TEST_F(TallGraphicsTest, PlotStoresTheColoursLowByteWithBackground0) {
    // Pairs of the colour passed and the byte stored: -3 is FFFDh, whose low byte is 253.
    const std::int16_t colours[][2] = {{-1, 255}, {256, 0}, {-3, 253}, {511, 255}, {42, 42}};
    for (const auto& [colour, stored] : colours) {
        display.setColours(9, 9);
        // Colour 256 stores 0, which an empty pixel holds already; the 99 underneath makes that
        // write visible.
        display.plot(10, 10, 99);
        display.plot(10, 10, colour);
        EXPECT_EQ(picture().at(10, 10), stored) << colour;
        // plot() also replaces the current colours, so the background of 9 set above has become 0.
        EXPECT_EQ(display.getColours(), (TallColours{stored, 0})) << colour;
    }
}

TEST_F(TallGraphicsTest, ReadPixelSelectsThePlaneAndGivesTheIndex) {
    const std::int16_t xs[] = {0, 1, 2, 3, 357, 358, 359};
    // The values 250 to 253 have bit 7 set, so a result extended with its sign would come out
    // negative and fail.
    for (const std::int16_t x : xs) display.plot(x, 300, static_cast<std::int16_t>(250 + x % 4));
    display.plot(7, 0, 255);

    for (const std::int16_t x : xs) {
        EXPECT_EQ(display.readPixel(x, 300), 250 + x % 4) << x;
        EXPECT_EQ(machine.vga().graphics().readMapSelect(), x % 4);
    }
    EXPECT_EQ(display.readPixel(7, 0), 255);
    // Pixels 6 and 7 share offset 1 and differ only in plane, so a read from the wrong plane would
    // give 255.
    EXPECT_EQ(display.readPixel(6, 0), 0);
}

TEST_F(TallGraphicsTest, SetPaletteEntryPassesTheLowBytesToOneDacRegister) {
    // -226 is FF1Eh, so blue becomes 30.
    display.setPaletteEntry(5, 0x010A, 0x0214, -226);  // low bytes 0Ah, 14h, 1Eh
    display.setPaletteEntry(256 + 7, 9, 62, 33);
    display.setPaletteEntry(-1, 63, 0, 1);

    EXPECT_EQ(dac(5), (pc::DacColour{10, 20, 30}));
    EXPECT_EQ(dac(7), (pc::DacColour{9, 62, 33}));
    EXPECT_EQ(dac(255), (pc::DacColour{63, 0, 1}));
    // The entry between the two written ones must stay as it was.
    EXPECT_EQ(dac(6), pc::vgaDefaultPalette[6]);
    EXPECT_TRUE(drawnPixels().empty());
}

TEST_F(TallGraphicsTest, LeaveGraphicsGivesACleared80By25TextScreenWithTheCursorHome) {
    display.plot(100, 100, 15);
    // Moves the cursor off its home position, so that the check for 0 at the end means something.
    display.writeText("AB");

    display.leaveGraphics();

    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    ASSERT_EQ(geometry.kind, pc::ScanoutKind::text);
    EXPECT_EQ(geometry.columns, 80);
    EXPECT_EQ(geometry.rows, 25);
    std::vector<pc::TextCell> cells(80 * 25);
    pc::scanTextCells(machine.memory(), geometry, cells);
    for (const pc::TextCell cell : cells) {
        ASSERT_EQ(cell.character, ' ');
        ASSERT_EQ(cell.attribute, 0x07);
    }
    EXPECT_EQ(machine.memory().read8(pc::bda::at(pc::bda::videoMode)), 0x03);
    EXPECT_EQ(machine.memory().read16(pc::bda::at(pc::bda::cursorPositions)), 0);
}

TEST_F(TallDisplayTest, ReturnToTextLeavesOnlyTheGraphicsMode) {
    // A mode set would clear the text memory, so the X survives only if returnToText() does
    // nothing while the machine is already in text mode.
    machine.memory().write8(0xB800, 0, 'X');
    display.returnToText();
    EXPECT_EQ(machine.memory().read8(0xB800, 0), 'X');

    display.enterGraphics();
    display.returnToText();
    EXPECT_EQ(pc::scanoutGeometry(machine.vga()).kind, pc::ScanoutKind::text);
    EXPECT_EQ(machine.memory().read8(pc::bda::at(pc::bda::videoMode)), 0x03);
}

TEST_F(TallDisplayTest, ColoursStartAt7On0AndOutliveModeChanges) {
    EXPECT_EQ(display.getColours(), (TallColours{7, 0}));

    // Only the low bytes are kept: 1FFh gives 255 and -2 gives 254.
    display.setColours(0x1FF, -2);
    EXPECT_EQ(display.getColours(), (TallColours{255, 254}));
    display.enterGraphics();
    display.clear();
    display.leaveGraphics();
    EXPECT_EQ(display.getColours(), (TallColours{255, 254}));
}

}  // namespace

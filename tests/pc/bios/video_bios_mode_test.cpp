/*
 * Checks what setting a video mode through int 10h does to the machine. Each test builds a
 * machine, sets one or more modes and then looks at the result from several sides: display memory,
 * the BIOS data area, the colour registers, the interrupt vectors and the geometry the scanout
 * derives from the VGA registers. Comparing these catches a mode set that records a mode without
 * programming it, or the reverse.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "pc/bios/bios_data_area.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/font.h"
#include "pc/vga/scanout.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_crtc.h"
#include "pc/vga/vga_default_palette.h"

namespace {

constexpr pc::Linear colourText = 0xB8000;
constexpr pc::Linear monoText = 0xB0000;
constexpr pc::Linear graphicsWindow = 0xA0000;

// Function 00h is in AH, which stays 0 because the mode fills just AL. Bit 7 of the mode passes
// through unchanged and asks for memory to be kept.
void setMode(pc::Machine& machine, std::uint8_t mode) {
    pc::Registers registers;
    registers.ax = mode;
    machine.interrupt(0x10, registers);
}

std::uint8_t dataByte(const pc::Machine& machine, std::uint16_t offset) {
    return machine.memory().read8(pc::bda::at(offset));
}
std::uint16_t dataWord(const pc::Machine& machine, std::uint16_t offset) {
    return machine.memory().read16(pc::bda::at(offset));
}

// Every cell of the 32 KB text window is a blank in light grey on black.
bool textWindowBlank(const pc::Machine& machine, pc::Linear base) {
    // Steps by a word, a character and its attribute, through 16384 cells, far more than the 2000
    // that an 80 x 25 screen shows.
    for (pc::Linear offset = 0; offset < 0x8000; offset += 2) {
        if (machine.memory().read16(base + offset) != 0x0720) return false;
    }
    return true;
}

struct TextModeCase {
    std::uint8_t mode;
    pc::Linear memory;
    std::uint16_t crtcBase;
    int columns;
    // The size of a page, rounded up from its cells: 40 * 25 * 2 = 2000 bytes becomes 0800h, 80 *
    // 25 * 2 = 4000 becomes 1000h.
    std::uint16_t pageBytes;
};

class TextModeSet : public testing::TestWithParam<TextModeCase> {};

TEST_P(TextModeSet, ClearsTheScreenAndRecordsTheModeInTheDataArea) {
    const TextModeCase& c = GetParam();
    pc::Machine machine;
    // These writes aim at places a careless mode set would miss: the last cell of the 32 KB window
    // and the cursor of the second page. Both must be reset below.
    machine.memory().write16(c.memory + 0x7FFE, 0x1F41);
    machine.memory().write16(pc::bda::at(pc::bda::cursorPositions + 2), 0x0505);
    setMode(machine, c.mode);

    EXPECT_TRUE(textWindowBlank(machine, c.memory));
    EXPECT_EQ(dataByte(machine, pc::bda::videoMode), c.mode);
    EXPECT_EQ(dataWord(machine, pc::bda::screenColumns), c.columns);
    EXPECT_EQ(dataWord(machine, pc::bda::pageSize), c.pageBytes);
    EXPECT_EQ(dataWord(machine, pc::bda::pageStart), 0);
    EXPECT_EQ(dataWord(machine, pc::bda::cursorPositions), 0);
    EXPECT_EQ(dataWord(machine, pc::bda::cursorPositions + 2), 0);
    EXPECT_EQ(dataByte(machine, pc::bda::activePage), 0);
    EXPECT_EQ(dataWord(machine, pc::bda::crtcBase), c.crtcBase);
    // Holds the rows less one, so 25 rows read as 24.
    EXPECT_EQ(dataByte(machine, pc::bda::screenRowsLess1), 24);
    EXPECT_EQ(dataWord(machine, pc::bda::characterHeight), 16);

    // The registers went out through the ports: the scanout sees the same text screen.
    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    EXPECT_EQ(geometry.kind, pc::ScanoutKind::text);
    EXPECT_EQ(geometry.columns, c.columns);
    EXPECT_EQ(geometry.rows, 25);
    EXPECT_EQ(geometry.characterHeight, 16);
    EXPECT_EQ(geometry.textBase, c.memory);
    EXPECT_EQ(machine.vga().crtcIndexPort(), c.crtcBase);
    // On a VGA this bit locks the first CRTC registers, so the mode set has to end with it set.
    EXPECT_TRUE(machine.vga().crtc().verticalRetraceEnd().protect);
}

INSTANTIATE_TEST_SUITE_P(VideoBiosModes, TextModeSet,
                         testing::Values(TextModeCase{0x01, colourText, 0x3D4, 40, 0x0800},
                                         TextModeCase{0x03, colourText, 0x3D4, 80, 0x1000},
                                         TextModeCase{0x07, monoText, 0x3B4, 80, 0x1000}));

TEST(VideoBiosModes, TextModesLoadTheirDac) {
    pc::Machine machine;
    setMode(machine, 0x03);
    EXPECT_EQ(machine.vga().dac().get(0x14), (pc::DacColour{42, 21, 0}));  // brown
    EXPECT_EQ(machine.vga().dac().get(0x3F), (pc::DacColour{63, 63, 63}));
    // Colour 6 reaches its brown in two steps: the attribute palette turns 6 into 14h, and colour
    // register 14h holds 42, 21, 0.
    EXPECT_EQ(machine.vga().attribute().palette(6), 0x14);
    // Mode 07h loads a different set of colours over the first: 08h is now grey and 07h black.
    setMode(machine, 0x07);
    EXPECT_EQ(machine.vga().dac().get(0x08), (pc::DacColour{42, 42, 42}));
    EXPECT_EQ(machine.vga().dac().get(0x18), (pc::DacColour{63, 63, 63}));
    EXPECT_EQ(machine.vga().dac().get(0x07), (pc::DacColour{0, 0, 0}));
}

TEST(VideoBiosModes, Mode13hClearsAllPlanesAndLoadsTheDefaultPalette) {
    pc::Machine machine;
    // Marks bytes throughout the planes without writing each one. The step is odd, so it falls on
    // each remainder of 4 in turn and no single plane is favoured.
    for (std::uint32_t i = 0; i < pc::Vga::planeCount * pc::Vga::planeBytes; i += 97) {
        machine.vga().storePlaneByte(i, 0x5A);
    }
    setMode(machine, 0x13);

    // Looks at each byte, beyond the 64000 that the mode displays; ASSERT stops at the first wrong
    // one instead of reporting thousands.
    for (std::uint32_t i = 0; i < pc::Vga::planeCount * pc::Vga::planeBytes; ++i) {
        ASSERT_EQ(machine.vga().planeByte(i), 0) << "byte " << i;
    }
    // A fixed value next to the loop, which compares with the program's own table and so could not
    // notice an error in it.
    EXPECT_EQ(machine.vga().dac().get(1), (pc::DacColour{0, 0, 42}));
    for (std::size_t i = 0; i < pc::vgaDefaultPalette.size(); ++i) {
        ASSERT_EQ(machine.vga().dac().get(static_cast<std::uint8_t>(i)), pc::vgaDefaultPalette[i])
            << "register " << i;
    }
    EXPECT_EQ(dataByte(machine, pc::bda::videoMode), 0x13);
    EXPECT_EQ(dataWord(machine, pc::bda::screenColumns), 40);
    EXPECT_EQ(dataWord(machine, pc::bda::characterHeight), 8);
    EXPECT_EQ(dataByte(machine, pc::bda::screenRowsLess1), 24);

    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    EXPECT_EQ(geometry.kind, pc::ScanoutKind::graphics256);
    EXPECT_EQ(geometry.width, 320);
    EXPECT_EQ(geometry.height, 200);
    // Chained addressing is back after the clearing: offset 320·y + x is pixel (x, y).
    machine.memory().write8(graphicsWindow + 320 * 2 + 5, 9);
    std::vector<std::uint8_t> pixels(320 * 200);
    // Writes through the memory window and reads back through the scanout, so the two have to
    // agree on the layout: offset 320 * 2 + 5 = 645 is pixel (5, 2).
    pc::scanIndexed(machine.vga(), geometry, pixels);
    EXPECT_EQ(pixels[320 * 2 + 5], 9);
}

TEST(VideoBiosModes, Bit7KeepsMemoryAndFunction0FhReportsIt) {
    pc::Machine machine;
    // Cell 81 is row 1, column 1 of an 80-column screen; a cell takes two bytes.
    machine.memory().write16(colourText + 2 * 81, 0x1E58);
    setMode(machine, 0x83);
    EXPECT_EQ(machine.memory().read16(colourText + 2 * 81), 0x1E58);
    pc::Registers mode;
    mode.ax = 0x0F00;
    machine.interrupt(0x10, mode);
    // The mode is reported with the keep bit still in it, 83h and not 03h.
    EXPECT_EQ(mode.al(), 0x83);
    EXPECT_EQ(mode.ah(), 80);
    EXPECT_EQ(mode.bh(), 0);

    setMode(machine, 0x13);
    machine.memory().write8(graphicsWindow + 1234, 77);
    // 93h is mode 13h with bit 7 set. The plain 13h that follows clears the same byte, which shows
    // that the bit made the difference.
    setMode(machine, 0x93);
    EXPECT_EQ(machine.memory().read8(graphicsWindow + 1234), 77);
    setMode(machine, 0x13);
    EXPECT_EQ(machine.memory().read8(graphicsWindow + 1234), 0);
    // AX has to be loaded again, as the earlier answer replaced the function number.
    mode.ax = 0x0F00;
    machine.interrupt(0x10, mode);
    EXPECT_EQ(mode.al(), 0x13);
}

TEST(VideoBiosModes, UnknownModesAndMode13hWithoutItsBiosChangeNothing) {
    pc::Machine vga;
    // The machine starts in mode 03h, so an ignored request leaves that number in the data area.
    setMode(vga, 0x12);
    EXPECT_EQ(dataByte(vga, pc::bda::videoMode), 0x03);

    pc::MachineOptions options;
    options.adapter = pc::findAdapterModel("ega");
    pc::Machine ega(options);
    // The mode that works on the default adapter is refused here, and the scanout must still show
    // text.
    setMode(ega, 0x13);
    EXPECT_EQ(dataByte(ega, pc::bda::videoMode), 0x03);
    EXPECT_EQ(pc::scanoutGeometry(ega.vga()).kind, pc::ScanoutKind::text);
}

// Vector 43h points at all 256 8 × 8 glyphs in the video ROM, vector 1Fh at their upper half.
TEST(VideoBiosModes, GraphicsCharacterVectorsPointAtTheRomFont) {
    pc::Machine machine;
    setMode(machine, 0x13);
    const pc::MemoryBus& memory = machine.memory();
    // An interrupt vector is four bytes, offset then segment, so vector 43h lies at 43h * 4 = 10Ch
    // with its segment at 10Eh.
    const auto vector = [&](std::uint8_t number) {
        return pc::linear(memory.read16(number * 4 + 2), memory.read16(number * 4));
    };
    const pc::Linear table = vector(0x43);
    // Places the table in C0000h to CFFFFh, the range of the video ROM.
    EXPECT_EQ(table >> 16, 0xC);
    for (std::size_t i = 0; i < pc::font8x8().size(); ++i) {
        ASSERT_EQ(memory.read8(table + static_cast<pc::Linear>(i)), pc::font8x8()[i]) << i;
    }
    // Eight bytes a glyph, so character 128 starts 400h into the table.
    EXPECT_EQ(vector(0x1F), table + 128 * 8);
}

}  // namespace

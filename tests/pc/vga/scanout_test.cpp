#include "pc/vga/scanout.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_crtc.h"
#include "tests/support/tall_mode.h"

namespace {

// The register values of a BIOS mode set, loaded straight into the registers.
struct ModeRegisters {
    std::uint8_t miscOutput;
    std::array<std::uint8_t, 5> sequencer;
    std::array<std::uint8_t, 25> crtc;
    std::array<std::uint8_t, 9> graphics;
    std::array<std::uint8_t, 21> attribute;
};

// clang-format off
constexpr ModeRegisters mode13h{
    0x63,
    {0x03, 0x01, 0x0F, 0x00, 0x0E},
    {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
     0x0D, 0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00}};

constexpr ModeRegisters mode03h{
    0x67,
    {0x03, 0x00, 0x03, 0x00, 0x02},
    {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
     0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
    {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C,
     0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00}};

// clang-format on

void load(pc::Vga& vga, const ModeRegisters& mode) {
    vga.setMiscOutput(mode.miscOutput);
    for (std::uint8_t i = 0; i < mode.sequencer.size(); ++i)
        vga.sequencer().set(i, mode.sequencer[i]);
    for (std::uint8_t i = 0; i < mode.crtc.size(); ++i) vga.crtc().set(i, mode.crtc[i]);
    for (std::uint8_t i = 0; i < mode.graphics.size(); ++i) vga.graphics().set(i, mode.graphics[i]);
    for (std::uint8_t i = 0; i < mode.attribute.size(); ++i)
        vga.attribute().set(i, mode.attribute[i]);
}

// The 64-colour DAC of the text modes: entry bits 0-2 are blue, green, red at level 42, bits
// 3-5 the same at level 21.
void loadTextDac(pc::Vga& vga) {
    const auto level = [](unsigned entry, unsigned primary) {
        return static_cast<std::uint8_t>(((entry >> primary) & 1) * 42 +
                                         ((entry >> (primary + 3)) & 1) * 21);
    };
    for (unsigned entry = 0; entry < 64; ++entry) {
        vga.dac().set(static_cast<std::uint8_t>(entry),
                      pc::DacColour{level(entry, 2), level(entry, 1), level(entry, 0)});
    }
}

class Scanout : public ::testing::Test {
  protected:
    std::vector<std::uint8_t> scan(const pc::ScanoutGeometry& geometry) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(geometry.width) *
                                         geometry.height);
        pc::scanIndexed(machine.vga(), geometry, pixels);
        return pixels;
    }

    pc::Machine machine;
};

TEST_F(Scanout, Mode13hIs320By200WithPixelAtByte320YPlusX) {
    load(machine.vga(), mode13h);
    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    ASSERT_EQ(geometry.kind, pc::ScanoutKind::graphics256);
    EXPECT_EQ(geometry.width, 320);
    EXPECT_EQ(geometry.height, 200);
    EXPECT_EQ(geometry.rowUnits, 80u);
    for (std::uint16_t offset = 0; offset < 64000; ++offset) {
        machine.memory().write8(0xA000, offset, static_cast<std::uint8_t>(offset % 251));
    }
    const std::vector<std::uint8_t> pixels = scan(geometry);
    using Spot = std::pair<int, int>;
    for (const auto& [x, y] :
         {Spot{0, 0}, Spot{319, 0}, Spot{0, 1}, Spot{123, 45}, Spot{319, 199}}) {
        const int offset = 320 * y + x;
        EXPECT_EQ(pixels[static_cast<std::size_t>(offset)], offset % 251) << x << "," << y;
    }
}

// The machine starts in the 80 × 25 text mode, and the video BIOS's mode 13h set programs the
// registers that give the 320 × 200 scanout.
TEST_F(Scanout, BiosModeSetsGiveTheirScanouts) {
    const pc::ScanoutGeometry text = pc::scanoutGeometry(machine.vga());
    EXPECT_EQ(text.kind, pc::ScanoutKind::text);
    EXPECT_EQ(text.columns, 80);
    EXPECT_EQ(text.rows, 25);
    EXPECT_EQ(text.textBase, 0xB8000u);

    pc::Registers registers;
    registers.ax = 0x0013;
    machine.interrupt(0x10, registers);
    const pc::ScanoutGeometry graphics = pc::scanoutGeometry(machine.vga());
    ASSERT_EQ(graphics.kind, pc::ScanoutKind::graphics256);
    EXPECT_EQ(graphics.width, 320);
    EXPECT_EQ(graphics.height, 200);
    machine.memory().write8(0xA000, 320 * 199 + 318, 0x99);
    EXPECT_EQ(scan(graphics)[320 * 199 + 318], 0x99);
}

// Width, height and row length follow the registers, whatever mode number set them.
TEST_F(Scanout, Graphics256GeometryFollowsTheRegisters) {
    struct Case {
        std::uint8_t horizontalDisplayEnd, verticalDisplayEnd, overflow, maximumScanLine, offset;
        int width, height;
        std::uint32_t rowUnits;
    };
    for (const Case& c : {Case{0x4F, 0x8F, 0x1F, 0x41, 0x28, 320, 200, 80},
                          Case{0x59, 0xDF, 0x3E, 0x40, 0x2D, 360, 480, 90},
                          Case{0x4F, 0x8F, 0x1F, 0x80, 0x28, 320, 200, 80},     // double scan
                          Case{0x4F, 0x8F, 0x1F, 0x81, 0x28, 320, 100, 80},     // both halvings
                          Case{0x4F, 0xDF, 0x40, 0x40, 0x50, 320, 736, 160},    // bit 9, not bit 8
                          Case{0x59, 0xDF, 0x1C, 0x40, 0x2D, 360, 224, 90}}) {  // no high bits
        load(machine.vga(), mode13h);
        pc::CrtController& crtc = machine.vga().crtc();
        crtc.set(0x01, c.horizontalDisplayEnd);
        crtc.set(0x12, c.verticalDisplayEnd);
        crtc.set(0x07, c.overflow);
        crtc.set(0x09, c.maximumScanLine);
        crtc.set(0x13, c.offset);
        const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
        EXPECT_EQ(geometry.kind, pc::ScanoutKind::graphics256);
        EXPECT_EQ(geometry.width, c.width);
        EXPECT_EQ(geometry.height, c.height)
            << std::hex << int(c.overflow) << " " << int(c.maximumScanLine);
        EXPECT_EQ(geometry.rowUnits, c.rowUnits);
    }
}

// The start address is counted in units of four pixels: start 1 begins the picture at byte 4.
TEST_F(Scanout, StartAddressMovesThePicture) {
    load(machine.vga(), mode13h);
    machine.vga().crtc().set(0x0C, 0x00);
    machine.vga().crtc().set(0x0D, 0x01);
    machine.memory().write8(0xA000, 4, 0x77);
    machine.memory().write8(0xA000, 4 + 320, 0x78);
    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    EXPECT_EQ(geometry.start, 1u);
    const std::vector<std::uint8_t> pixels = scan(geometry);
    EXPECT_EQ(pixels[0], 0x77);
    EXPECT_EQ(pixels[320], 0x78);
}

// A byte of its own in every byte of the interleaved planes, so that a scanned pixel shows
// which byte it came from.
std::uint8_t patternAt(std::uint32_t index) {
    return static_cast<std::uint8_t>((index * 0x9E3779B1u) >> 24);
}

void fillPlanes(pc::Vga& vga) {
    for (std::uint32_t i = 0; i < pc::Vga::planeCount * pc::Vga::planeBytes; ++i) {
        vga.storePlaneByte(i, patternAt(i));
    }
}

// CRTC 14h and 17h decide which memory address each character clock's counter value reads:
// the counter itself (byte), shifted left with bit 15 or 13 at bit 0 (word), rotated left by
// two (doubleword, whatever 17h says), the counter held for two or four clocks, and bits 13
// and 14 from the row scan counter. Chain-4 is off, so an address is its plane offset as a
// program writes it unchained; pixel x comes from plane x mod 4.
TEST_F(Scanout, AddressModesPickTheBytesThePictureTakes) {
    struct Case {
        const char* what;
        std::uint8_t underline, modeControl;
        std::uint16_t start;
        int x, y;
        std::uint32_t address;
    };
    const Case cases[] = {
        {"byte", 0x00, 0xE3, 0x0000, 9, 2, 162},
        {"word", 0x00, 0xA3, 0x0000, 9, 2, 324},
        {"doubleword", 0x40, 0xA3, 0x0000, 9, 2, 648},
        {"doubleword over byte", 0x40, 0xE3, 0x0000, 9, 2, 648},
        {"word, bit 15 at bit 0", 0x00, 0xA3, 0x8000, 0, 0, 0x0001},
        {"word, bit 13 not at bit 0", 0x00, 0xA3, 0x2000, 0, 0, 0x4000},
        {"word, bit 13 at bit 0", 0x00, 0x83, 0x2000, 0, 0, 0x4001},
        {"doubleword, bits 14-15 at bits 0-1", 0x40, 0xA3, 0xC001, 0, 0, 0x0007},
        {"count by two, second clock", 0x00, 0xEB, 0x0000, 4, 0, 0},
        {"count by two, third clock", 0x00, 0xEB, 0x0000, 8, 0, 1},
        {"count by four, fourth clock", 0x20, 0xE3, 0x0000, 12, 0, 0},
        {"count by four, fifth clock", 0x20, 0xE3, 0x0000, 16, 0, 1},
        {"row scan counter at bit 13", 0x00, 0xE2, 0x2005, 0, 0, 0x0005},
        {"row scan counter at bit 14", 0x00, 0xE1, 0x4005, 0, 0, 0x0005},
    };
    fillPlanes(machine.vga());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(machine.vga(), mode13h);
        machine.vga().sequencer().set(pc::Sequencer::memoryModeIndex, 0x06);
        machine.vga().crtc().set(0x14, c.underline);
        machine.vga().crtc().set(0x17, c.modeControl);
        machine.vga().crtc().set(0x0C, static_cast<std::uint8_t>(c.start >> 8));
        machine.vga().crtc().set(0x0D, static_cast<std::uint8_t>(c.start));
        const std::vector<std::uint8_t> pixels = scan(pc::scanoutGeometry(machine.vga()));
        EXPECT_EQ(pixels[static_cast<std::size_t>(320 * c.y + c.x)],
                  patternAt(4 * c.address + static_cast<std::uint32_t>(c.x % 4)));
    }
}

// The BIOS's modes keep the addressing that gives their pictures: the text modes word
// addresses with bit 15 at bit 0, mode 13h doubleword addresses, one address a clock.
TEST_F(Scanout, BiosModesAddressAsTheVgaDoes) {
    struct Case {
        std::uint8_t mode;
        pc::AddressMode addressMode;
    };
    for (const Case& c :
         {Case{0x01, pc::AddressMode::word}, Case{0x03, pc::AddressMode::word},
          Case{0x07, pc::AddressMode::word}, Case{0x13, pc::AddressMode::doubleword}}) {
        pc::Registers registers;
        registers.ax = c.mode;
        machine.interrupt(0x10, registers);
        const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
        EXPECT_EQ(geometry.addressing.mode, c.addressMode) << int(c.mode);
        EXPECT_EQ(geometry.addressing.wrapBit, 15) << int(c.mode);
        EXPECT_EQ(geometry.addressing.clocksPerAddress, 1) << int(c.mode);
        EXPECT_EQ(geometry.addressing.rowScanBits, 0u) << int(c.mode);
    }
}

// Chain-4 keeps window address a at byte a of the planes, where the VGA has it at address a
// with its low two bits cleared, the address of a doubleword scan. A byte-mode scan of the same
// memory shows each chained group of four pixels at the address four times its counter, and
// at the addresses between, bytes that no chain-4 write reaches.
TEST_F(Scanout, ChainedPixelsShowWhereTheAddressModeFindsThem) {
    load(machine.vga(), mode13h);
    for (std::uint16_t offset = 0; offset < 64000; ++offset) {
        machine.memory().write8(0xA000, offset, static_cast<std::uint8_t>(offset % 251 + 1));
    }
    std::vector<std::uint8_t> pixels = scan(pc::scanoutGeometry(machine.vga()));
    EXPECT_EQ(pixels[4], 5);
    EXPECT_EQ(pixels[320 * 3 + 17], (320 * 3 + 17) % 251 + 1);

    machine.vga().crtc().set(0x14, 0x00);
    machine.vga().crtc().set(0x17, 0xE3);
    pixels = scan(pc::scanoutGeometry(machine.vga()));
    EXPECT_EQ(pixels[0], 1);
    EXPECT_EQ(pixels[3], 4);
    EXPECT_EQ(pixels[4], 0) << "address 1: no chain-4 write lands there";
    EXPECT_EQ(pixels[16], 5) << "address 4: window addresses 4-7";
    EXPECT_EQ(pixels[19], 8);
}

// Text cells follow the addressing too: a cell is the byte pair at its memory address, so in
// byte mode neighbouring counter values share a pair and in doubleword mode every other pair
// is left out.
TEST_F(Scanout, TextCellsFollowTheAddressMode) {
    struct Case {
        std::uint8_t underline, modeControl;
        int cell;
        unsigned shows;  // the cell of memory shown there
    };
    for (const Case& c : {Case{0x1F, 0xA3, 5, 5}, Case{0x1F, 0xE3, 5, 2}, Case{0x1F, 0xE3, 6, 3},
                          Case{0x5F, 0xA3, 5, 10}}) {
        load(machine.vga(), mode03h);
        machine.vga().crtc().set(0x14, c.underline);
        machine.vga().crtc().set(0x17, c.modeControl);
        for (std::uint16_t cell = 0; cell < 80; ++cell) {
            machine.memory().write8(0xB800, static_cast<std::uint16_t>(2 * cell),
                                    static_cast<std::uint8_t>(cell));
            machine.memory().write8(0xB800, static_cast<std::uint16_t>(2 * cell + 1),
                                    static_cast<std::uint8_t>(cell + 100));
        }
        std::vector<pc::TextCell> cells(80 * 25);
        pc::scanTextCells(machine.memory(), pc::scanoutGeometry(machine.vga()), cells);
        const pc::TextCell shown = cells[static_cast<std::size_t>(c.cell)];
        EXPECT_EQ(shown.character, c.shows)
            << std::hex << int(c.underline) << " " << int(c.modeControl);
        EXPECT_EQ(shown.attribute, c.shows + 100);
    }
}

// The 360 × 480 switch as a program makes it, through the ports, from the mode 13h state.
class TallScanout : public Scanout {
  protected:
    void SetUp() override { enterTallMode(); }
    void enterTallMode() {
        load(machine.vga(), mode13h);
        testsupport::enterTallModeFromMode13h(machine);
    }
    void plot(int x, int y, std::uint8_t colour) {
        machine.outw(0x3C4, static_cast<std::uint16_t>(0x02 | (1 << (x & 3)) << 8));
        machine.memory().write8(0xA000, static_cast<std::uint16_t>(90 * y + x / 4), colour);
    }
    std::uint8_t readPixel(int x, int y) {
        machine.outw(0x3CE, static_cast<std::uint16_t>(0x04 | (x & 3) << 8));
        return machine.memory().read8(0xA000, static_cast<std::uint16_t>(90 * y + x / 4));
    }
    // Every pixel of the 360 × 480 picture its own colour, plane after plane as a program
    // writes them.
    void drawPattern() {
        for (std::uint8_t plane = 0; plane < 4; ++plane) {
            machine.outw(0x3C4, static_cast<std::uint16_t>(0x02 | (1 << plane) << 8));
            for (std::uint16_t offset = 0; offset < 90 * 480; ++offset) {
                machine.memory().write8(0xA000, offset, patternAt(4u * offset + plane));
            }
        }
    }
};

// The mode that FERU-2 programs shows what a VGA shows when one register is wrong: doubleword
// addressing (14h 40h) or word addressing (17h A3h, as mode 13h has them) take other bytes
// for the picture, and the 25 MHz clock of mode 13h (3C2h 63h) slows the refresh from 60 to
// 53 frames a second.
TEST_F(TallScanout, AWrongAddressingOrClockShowsInThePictureOrTheRefresh) {
    struct Case {
        const char* what;
        std::uint16_t port, word;
        int x;
        int showsX;  // the pixel of the right picture that pixel (x, 0) shows
        double refreshHz;
    };
    const Case cases[] = {
        {"nothing changed", 0x3D4, 0x0014, 4, 4, 59.979},
        {"14h doubleword", 0x3D4, 0x4014, 4, 16, 59.979},
        {"17h word", 0x3D4, 0xA317, 4, 8, 59.979},
        {"3C2h 25 MHz", 0x3C2, 0x0063, 4, 4, 53.315},
    };
    drawPattern();
    const pc::ScanoutGeometry right = pc::scanoutGeometry(machine.vga());
    const std::vector<std::uint8_t> picture = scan(right);
    EXPECT_NEAR(right.refreshHz, 59.979, 0.001);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enterTallMode();
        if (c.port == 0x3C2) {
            machine.outb(c.port, static_cast<std::uint8_t>(c.word));
        } else {
            machine.outw(c.port, c.word);
        }
        const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
        ASSERT_EQ(geometry.width, 360);
        ASSERT_EQ(geometry.height, 480);
        const std::vector<std::uint8_t> pixels = scan(geometry);
        EXPECT_EQ(pixels[static_cast<std::size_t>(c.x)],
                  picture[static_cast<std::size_t>(c.showsX)]);
        EXPECT_EQ(pixels == picture, c.x == c.showsX);
        EXPECT_NEAR(geometry.refreshHz, c.refreshHz, 0.001);
    }
}

TEST_F(TallScanout, SequenceGives360By480WithPixelsInPlaneXMod4) {
    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    ASSERT_EQ(geometry.kind, pc::ScanoutKind::graphics256);
    EXPECT_EQ(geometry.width, 360);
    EXPECT_EQ(geometry.height, 480);
    EXPECT_EQ(geometry.rowUnits, 90u);
    EXPECT_EQ(geometry.start, 0u);
    EXPECT_TRUE(machine.vga().crtc().verticalRetraceEnd().protect);

    const std::array<std::pair<int, int>, 6> spots{
        {{0, 0}, {1, 0}, {4, 0}, {0, 1}, {181, 237}, {359, 479}}};
    std::uint8_t colour = 10;
    for (const auto& [x, y] : spots) plot(x, y, colour++);
    const std::vector<std::uint8_t> pixels = scan(geometry);
    colour = 10;
    std::size_t lit = 0;
    for (const auto& [x, y] : spots) {
        EXPECT_EQ(pixels[static_cast<std::size_t>(360 * y + x)], colour) << x << "," << y;
        EXPECT_EQ(readPixel(x, y), colour) << x << "," << y;
        ++colour;
    }
    for (const std::uint8_t pixel : pixels) lit += pixel != 0;
    EXPECT_EQ(lit, spots.size()) << "a write reached a plane it was not meant for";
}

// The table ends with 11h ← ACh, so the timing registers are protected again afterwards.
TEST_F(TallScanout, RegistersZeroToSevenAreProtectedAgain) {
    for (std::uint8_t index = 0x00; index <= 0x07; ++index) {
        machine.outw(0x3D4, static_cast<std::uint16_t>(index | mode13h.crtc[index] << 8));
    }
    for (const auto& [index, value] : testsupport::tallCrtcRegisters) {
        if (index <= 0x06) {
            EXPECT_EQ(machine.vga().crtc().get(index), value) << int(index);
        }
    }
    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    EXPECT_EQ(geometry.width, 360);
    EXPECT_EQ(geometry.height, 480);
}

TEST_F(Scanout, OtherGraphicsModesAreUnsupported) {
    load(machine.vga(), mode13h);
    machine.vga().attribute().set(pc::AttributeController::modeControlIndex, 0x01);
    EXPECT_EQ(pc::scanoutGeometry(machine.vga()).kind, pc::ScanoutKind::unsupported);
}

TEST_F(Scanout, TextGeometryFollowsTheRegisters) {
    struct Case {
        std::uint8_t horizontalDisplayEnd, offset, maximumScanLine, miscellaneous;
        int columns, rows, characterHeight;
        pc::Linear textBase;
    };
    for (const Case& c : {Case{0x4F, 0x28, 0x4F, 0x0E, 80, 25, 16, 0xB8000},
                          Case{0x27, 0x14, 0x4F, 0x0E, 40, 25, 16, 0xB8000},
                          Case{0x4F, 0x28, 0x4F, 0x0A, 80, 25, 16, 0xB0000},
                          Case{0x4F, 0x28, 0x47, 0x02, 80, 50, 8, 0xB8000},
                          Case{0x4F, 0x28, 0xC7, 0x06, 80, 25, 8, 0xB8000}}) {
        load(machine.vga(), mode03h);
        machine.vga().crtc().set(0x01, c.horizontalDisplayEnd);
        machine.vga().crtc().set(0x13, c.offset);
        machine.vga().crtc().set(0x09, c.maximumScanLine);
        machine.vga().graphics().set(pc::GraphicsController::miscellaneousIndex, c.miscellaneous);
        const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
        ASSERT_EQ(geometry.kind, pc::ScanoutKind::text);
        EXPECT_EQ(geometry.columns, c.columns);
        EXPECT_EQ(geometry.rows, c.rows);
        EXPECT_EQ(geometry.characterHeight, c.characterHeight);
        EXPECT_EQ(geometry.rowUnits, 2u * c.offset);
        EXPECT_EQ(geometry.width, c.columns * 8);
        EXPECT_EQ(geometry.height, c.rows * 16);
        EXPECT_EQ(geometry.textBase, c.textBase);
    }
}

// A screen row is 2 × Offset cells of memory and the picture begins at the start address, so
// a wider memory row and a start of 3 cells pick out the cells that a scrolled screen shows.
TEST_F(Scanout, TextCellsFollowStartAndRowLength) {
    load(machine.vga(), mode03h);
    machine.vga().crtc().set(0x13, 0x30);
    machine.vga().crtc().set(0x0D, 3);
    for (std::uint16_t cell = 0; cell < 96 * 26; ++cell) {
        machine.memory().write8(0xB800, static_cast<std::uint16_t>(2 * cell),
                                static_cast<std::uint8_t>(cell));
        machine.memory().write8(0xB800, static_cast<std::uint16_t>(2 * cell + 1),
                                static_cast<std::uint8_t>(cell >> 8));
    }
    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    std::vector<pc::TextCell> cells(80 * 25);
    pc::scanTextCells(machine.memory(), geometry, cells);
    using Spot = std::pair<int, int>;
    for (const auto& [row, column] : {Spot{0, 0}, Spot{0, 79}, Spot{1, 0}, Spot{24, 79}}) {
        const unsigned expected = 3 + 96 * row + column;
        const pc::TextCell cell = cells[static_cast<std::size_t>(80 * row + column)];
        EXPECT_EQ(cell.character, expected & 0xFF) << row << "," << column;
        EXPECT_EQ(cell.attribute, expected >> 8) << row << "," << column;
    }
}

TEST_F(Scanout, TextCellsOfTheMonochromeWindow) {
    load(machine.vga(), mode03h);
    machine.vga().graphics().set(pc::GraphicsController::miscellaneousIndex, 0x0A);
    machine.memory().write8(0xB000, 2 * 81, 'M');
    machine.memory().write8(0xB000, 2 * 81 + 1, 0x70);
    machine.memory().write8(0xB800, 2 * 81, 'C');
    std::vector<pc::TextCell> cells(80 * 25);
    pc::scanTextCells(machine.memory(), pc::scanoutGeometry(machine.vga()), cells);
    EXPECT_EQ(cells[81].character, 'M');
    EXPECT_EQ(cells[81].attribute, 0x70);
}

// A font in which code DBh is a full block, 20h is empty and 41h has a known first line.
std::vector<std::uint8_t> testFont() {
    std::vector<std::uint8_t> font(256 * 16, 0);
    for (int line = 0; line < 16; ++line) font[0xDB * 16 + line] = 0xFF;
    font[0x41 * 16] = 0x81;
    font[0x41 * 16 + 1] = 0x40;
    return font;
}

class TextPicture : public Scanout {
  protected:
    void SetUp() override {
        load(machine.vga(), mode03h);
        loadTextDac(machine.vga());
        hideCursor();
    }
    void put(int row, int column, std::uint8_t character, std::uint8_t attribute) {
        const auto offset = static_cast<std::uint16_t>(2 * (80 * row + column));
        machine.memory().write8(0xB800, offset, character);
        machine.memory().write8(0xB800, static_cast<std::uint16_t>(offset + 1), attribute);
    }
    void hideCursor() { machine.vga().crtc().set(0x0A, 0x20); }
    void cursor(std::uint8_t start, std::uint8_t end, std::uint16_t location) {
        machine.vga().crtc().set(0x0A, start);
        machine.vga().crtc().set(0x0B, end);
        machine.vga().crtc().set(0x0E, static_cast<std::uint8_t>(location >> 8));
        machine.vga().crtc().set(0x0F, static_cast<std::uint8_t>(location));
    }
    // Whether the picture blinks.
    bool render(pc::BlinkPhase phase) {
        geometry = pc::scanoutGeometry(machine.vga());
        picture.assign(static_cast<std::size_t>(geometry.width) * geometry.height,
                       pc::Rgb{1, 2, 3});
        return pc::renderText(machine.vga(), machine.memory(), geometry, font, phase, picture);
    }
    pc::Rgb dot(int row, int column, int x, int y) const {
        return picture[static_cast<std::size_t>((row * 16 + y) * geometry.width + column * 8 + x)];
    }
    // The cell's 8 × 16 dots that are of the given colour.
    int dotsOf(int row, int column, pc::Rgb colour) const {
        int count = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 8; ++x) count += dot(row, column, x, y) == colour;
        }
        return count;
    }

    std::vector<std::uint8_t> font = testFont();
    pc::ScanoutGeometry geometry;
    std::vector<pc::Rgb> picture;
};

constexpr pc::Rgb black{0, 0, 0};
constexpr pc::Rgb blue{0, 0, 170};
constexpr pc::Rgb lightGrey{170, 170, 170};
constexpr pc::Rgb brown{170, 85, 0};
constexpr pc::Rgb lightBlue{85, 85, 255};
constexpr pc::Rgb yellow{255, 255, 85};
constexpr pc::Rgb white{255, 255, 255};

TEST_F(TextPicture, ColoursGoThroughThePaletteAndTheDac) {
    struct Case {
        std::uint8_t attribute;
        pc::Rgb foreground, background;
    };
    const std::array<Case, 4> cases{{{0x1F, white, blue},
                                     {0x07, lightGrey, black},
                                     {0x16, brown, blue},
                                     {0x71, blue, lightGrey}}};
    for (int i = 0; i < 4; ++i) {
        put(0, 2 * i, 0xDB, cases[i].attribute);
        put(0, 2 * i + 1, 0x20, cases[i].attribute);
    }
    render(pc::BlinkPhase::shown);
    EXPECT_EQ(geometry.width, 640);
    EXPECT_EQ(geometry.height, 400);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(dotsOf(0, 2 * i, cases[i].foreground), 128)
            << std::hex << int(cases[i].attribute);
        EXPECT_EQ(dotsOf(0, 2 * i + 1, cases[i].background), 128)
            << std::hex << int(cases[i].attribute);
    }
}

// The DAC's pixel mask (3C6h) takes bits from the index before the lookup in the text modes
// too: white on blue, entries 3Fh and 01h, shows light grey on blue with mask 07h, as a cell's
// colours and in the picture.
TEST_F(TextPicture, ThePixelMaskAppliesToTheTextColours) {
    put(0, 0, 0xDB, 0x1F);
    machine.vga().dac().setPixelMask(0x07);
    const pc::CellColours colours = pc::cellColours(machine.vga(), 0x1F, pc::BlinkPhase::shown);
    EXPECT_EQ(colours.foreground, lightGrey);
    EXPECT_EQ(colours.background, blue);
    render(pc::BlinkPhase::shown);
    EXPECT_EQ(dotsOf(0, 0, lightGrey), 128);
}

// Bit 7 is the leftmost dot of a glyph line, and the lines run top to bottom.
TEST_F(TextPicture, GlyphBitsMapToDots) {
    put(3, 5, 0x41, 0x1F);
    render(pc::BlinkPhase::shown);
    EXPECT_EQ(dot(3, 5, 0, 0), white);
    EXPECT_EQ(dot(3, 5, 1, 0), blue);
    EXPECT_EQ(dot(3, 5, 7, 0), white);
    EXPECT_EQ(dot(3, 5, 1, 1), white);
    EXPECT_EQ(dot(3, 5, 0, 1), blue);
    EXPECT_EQ(dotsOf(3, 5, white), 3);
}

// With blinking on, attribute 9Eh is yellow on blue that vanishes in the hidden phase; with it
// off, bit 7 brightens the background instead and nothing blinks.
TEST_F(TextPicture, BlinkBitBlinksOrBrightens) {
    put(0, 0, 0xDB, 0x9E);
    put(0, 1, 0xDB, 0x1E);
    render(pc::BlinkPhase::shown);
    EXPECT_EQ(dotsOf(0, 0, yellow), 128);
    render(pc::BlinkPhase::hidden);
    EXPECT_EQ(dotsOf(0, 0, blue), 128);
    EXPECT_EQ(dotsOf(0, 1, yellow), 128) << "a character without bit 7 does not blink";

    machine.vga().attribute().set(pc::AttributeController::modeControlIndex, 0x04);
    put(0, 0, 0x20, 0x9E);
    put(0, 1, 0xDB, 0x9E);
    render(pc::BlinkPhase::hidden);
    EXPECT_EQ(dotsOf(0, 0, lightBlue), 128);
    EXPECT_EQ(dotsOf(0, 1, yellow), 128);
}

// The cursor covers its scan lines in the cell's foreground colour, in the shown phase only.
TEST_F(TextPicture, CursorCoversItsLinesWhenShown) {
    put(2, 5, 0x20, 0x1E);
    cursor(0x0E, 0x0F, 2 * 80 + 5);
    render(pc::BlinkPhase::shown);
    EXPECT_EQ(dotsOf(2, 5, yellow), 16);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(dot(2, 5, x, 14), yellow);
        EXPECT_EQ(dot(2, 5, x, 15), yellow);
        EXPECT_EQ(dot(2, 5, x, 13), blue);
    }
    render(pc::BlinkPhase::hidden);
    EXPECT_EQ(dotsOf(2, 5, yellow), 0);

    cursor(0x2E, 0x0F, 2 * 80 + 5);
    render(pc::BlinkPhase::shown);
    EXPECT_EQ(dotsOf(2, 5, yellow), 0) << "Cursor Start bit 5 turns it off";
}

// The cursor location counts from the start of memory, not from the start address; its lines
// are scaled from the character height (here 8) to the 16 lines of a cell.
TEST_F(TextPicture, CursorFollowsStartAddressAndCharacterHeight) {
    machine.vga().crtc().set(0x09, 0x47);
    machine.vga().crtc().set(0x0D, 80);
    put(1, 7, 0x20, 0x1E);
    cursor(0x06, 0x07, 80 + 7);
    render(pc::BlinkPhase::shown);
    EXPECT_EQ(geometry.rows, 50);
    EXPECT_EQ(dotsOf(0, 7, yellow), 32);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dot(0, 7, x, 11), blue);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dot(0, 7, x, 12), yellow);
}

// The picture blinks, in either phase, where the cursor shows on a cell of the screen or a cell
// has a blinking attribute; the front ends present it again at each turn of the phase.
TEST_F(TextPicture, SaysWhetherThePictureBlinks) {
    struct Case {
        const char* what;
        std::function<void()> set;
        bool blinks;
    };
    const std::vector<Case> cases{
        {"no cursor, no blinking attribute", [] {}, false},
        {"a cursor on the screen", [this] { cursor(0x0E, 0x0F, 2 * 80 + 5); }, true},
        {"a cursor past the last cell", [this] { cursor(0x0E, 0x0F, 80 * 25); }, false},
        {"a cursor without lines", [this] { cursor(0x0F, 0x0E, 0); }, false},
        {"a blinking attribute", [this] { put(24, 79, 0x20, 0x9E); }, true},
        {"bit 7 as the bright background",
         [this] {
             machine.vga().attribute().set(pc::AttributeController::modeControlIndex, 0x04);
             put(24, 79, 0x20, 0x9E);
         },
         false}};
    for (const Case& c : cases) {
        SetUp();
        put(24, 79, 0x20, 0x07);
        c.set();
        EXPECT_EQ(render(pc::BlinkPhase::shown), c.blinks) << c.what;
        EXPECT_EQ(render(pc::BlinkPhase::hidden), c.blinks) << c.what;
    }
}

TEST_F(Scanout, ScanFunctionsRefuseAWrongGeometryOrTooLittleRoom) {
    load(machine.vga(), mode03h);
    const pc::ScanoutGeometry text = pc::scanoutGeometry(machine.vga());
    std::vector<std::uint8_t> indexes(640 * 400);
    EXPECT_THROW(pc::scanIndexed(machine.vga(), text, indexes), std::invalid_argument);
    std::vector<pc::TextCell> cells(80 * 25 - 1);
    EXPECT_THROW(pc::scanTextCells(machine.memory(), text, cells), std::length_error);
    std::vector<pc::Rgb> picture(640 * 400);
    const std::vector<std::uint8_t> shortFont(255 * 16);
    EXPECT_THROW(pc::renderText(machine.vga(), machine.memory(), text, shortFont,
                                pc::BlinkPhase::shown, picture),
                 std::length_error);

    load(machine.vga(), mode13h);
    const pc::ScanoutGeometry graphics = pc::scanoutGeometry(machine.vga());
    std::vector<std::uint8_t> small(320 * 200 - 1);
    EXPECT_THROW(pc::scanIndexed(machine.vga(), graphics, small), std::length_error);
}

}  // namespace

namespace {

// The display refresh scans while the program draws, loads the DAC and reprograms the mode:
// the picture may tear, but no access races (ThreadSanitizer runs this suite).
TEST(ScanoutThreads, RefreshReadsWhileTheProgramWrites) {
    const auto machine = std::make_unique<pc::Machine>();
    load(machine->vga(), mode13h);
    std::atomic<bool> drawing{true};
    std::thread program([&] {
        for (int frame = 0; frame < 20; ++frame) {
            load(machine->vga(), frame % 2 ? mode03h : mode13h);
            for (std::uint16_t offset = 0; offset < 4000; ++offset) {
                machine->memory().write8(0xA000, offset, static_cast<std::uint8_t>(frame));
                machine->memory().write8(0xB800, offset, static_cast<std::uint8_t>(frame));
            }
            machine->outb(0x3C8, static_cast<std::uint8_t>(frame));
            for (int level = 0; level < 3; ++level) machine->outb(0x3C9, 0x2A);
            machine->inb(0x3DA);
            machine->outb(0x3C0, 0x10);
            machine->outb(0x3C0, frame % 2 ? 0x0C : 0x41);
        }
        drawing.store(false);
    });
    const std::vector<std::uint8_t> font = testFont();
    std::vector<std::uint8_t> indexes;
    std::vector<pc::TextCell> cells;
    std::vector<pc::Rgb> picture;
    int scans = 0;
    while (drawing.load() || scans == 0) {
        const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine->vga());
        const auto pixels = static_cast<std::size_t>(geometry.width) * geometry.height;
        if (geometry.kind == pc::ScanoutKind::graphics256) {
            indexes.resize(pixels);
            pc::scanIndexed(machine->vga(), geometry, indexes);
        } else if (geometry.kind == pc::ScanoutKind::text) {
            cells.resize(static_cast<std::size_t>(geometry.columns) * geometry.rows);
            pc::scanTextCells(machine->memory(), geometry, cells);
            picture.resize(pixels);
            pc::renderText(machine->vga(), machine->memory(), geometry, font, pc::BlinkPhase::shown,
                           picture);
        }
        ++scans;
    }
    program.join();
    EXPECT_GT(scans, 0);
}

}  // namespace

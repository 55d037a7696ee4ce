/*
 * Checks the display layer that switches an emulated PC between text and the 320 by 200 graphics
 * mode, plots pixels, loads palette entries and clears the screen. Calls go through
 * StandardDisplay, and the results are read back from the machine itself: scanned-out pixels or
 * cells, palette registers and BIOS data. A recorder on int 10h shows which BIOS services an
 * operation used, so tests empty it just before the step they measure. Refused operations must
 * raise a run-time error that carries the caller's place.
 */
#include "display/standard_display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/display_notes.h"
#include "display/packed_palette.h"
#include "pc/bios/bios_data_area.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/scanout.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_default_palette.h"

namespace {

using display::StandardDisplay;
using errors::ErrorNumber;
using errors::RunTimeError;
using errors::Where;

// 64000 pixels, so the last valid offset is 63999.
constexpr int screenPixels = 320 * 200;

pc::MachineOptions withAdapter(const std::string& name) {
    pc::MachineOptions options;
    options.adapter = pc::findAdapterModel(name);
    return options;
}

// A machine with its console and the display, and a recorder on int 10h that lets every call
// through to the BIOS and keeps its AX.
class StandardDisplayTest : public ::testing::Test {
  protected:
    explicit StandardDisplayTest(const std::string& adapter = "vga")
        : machine(withAdapter(adapter)), console(machine), display(machine, console) {
        // Installed after the console and the display are built, so calls made by their
        // constructors are not in the record.
        machine.interrupts().setVector(0x10, [this](pc::Registers& registers) {
            // AX is kept before the service runs, because a BIOS answer may overwrite it.
            videoCalls.push_back(registers.ax);
            machine.service(0x10, registers);
        });
    }

    std::uint8_t biosMode() const {
        // The mode as the BIOS data area records it; pixels() and cells() check separately what
        // the adapter really scans out.
        return machine.memory().read8(pc::bda::at(pc::bda::videoMode));
    }
    std::vector<std::uint8_t> pixels() const {
        const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
        // EXPECT rather than ASSERT, since ASSERT can only be used in a function that returns
        // void; a wrong mode is reported and the scan still runs.
        EXPECT_EQ(geometry.kind, pc::ScanoutKind::graphics256);
        std::vector<std::uint8_t> result(static_cast<std::size_t>(geometry.width) *
                                         static_cast<std::size_t>(geometry.height));
        pc::scanIndexed(machine.vga(), geometry, result);
        return result;
    }
    std::vector<pc::TextCell> cells() const {
        const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
        EXPECT_EQ(geometry.kind, pc::ScanoutKind::text);
        std::vector<pc::TextCell> result(static_cast<std::size_t>(geometry.columns) *
                                         static_cast<std::size_t>(geometry.rows));
        pc::scanTextCells(machine.memory(), geometry, result);
        return result;
    }
    // The text screen as the bytes of its cells, character then attribute.
    std::string screenBytes() const {
        std::string bytes;
        for (const pc::TextCell cell : cells()) {
            bytes += static_cast<char>(cell.character);
            bytes += static_cast<char>(cell.attribute);
        }
        return bytes;
    }
    pc::DacColour dac(int index) const {
        return machine.vga().dac().get(static_cast<std::uint8_t>(index));
    }
    // The recorded calls of one int 10h function (AH).
    std::vector<std::uint16_t> callsOf(std::uint8_t function) const {
        std::vector<std::uint16_t> found;
        for (const std::uint16_t ax : videoCalls) {
            // The high byte is AH: 1012h >> 8 is 10h, so callsOf(0x10) finds both 1002h and 1012h.
            if (ax >> 8 == function) found.push_back(ax);
        }
        return found;
    }
    // The operation must raise "Illegal function call" with the caller's place.
    void expectIllegalFunctionCall(const std::function<void(const Where&)>& operation) {
        // Taken once and handed to the operation, so the site in the error can be compared with
        // this exact place. An operation that dropped its argument and used its own default place
        // would fail the comparison.
        const Where where = Where::current();
        try {
            operation(where);
            // An operation that returns normally must not pass unnoticed; other exception types
            // are not caught here and fail the test by themselves.
            ADD_FAILURE() << "no run-time error";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number(), ErrorNumber::illegalFunctionCall);
            EXPECT_EQ(error.site(), errors::CallSite::of(where));
        }
    }

    // The order matters: the console is built on the machine and the display on both, and
    // destruction runs the other way round.
    pc::Machine machine;
    console::Console console;
    StandardDisplay display;
    std::vector<std::uint16_t> videoCalls;
};

class StandardDisplayGraphicsTest : public StandardDisplayTest {
  protected:
    StandardDisplayGraphicsTest() {
        display.enterGraphics();
        display.clear();
        // Drops the calls of the mode switch, so the tests below see only those of their own
        // steps.
        videoCalls.clear();
    }
};

TEST_F(StandardDisplayTest, EnterGraphicsShowsABlackMode13hWithTheDefaultPaletteInOneLoad) {
    display.enterGraphics();

    EXPECT_EQ(biosMode(), 0x13);
    EXPECT_EQ(console.displayNotes().knownVideoMode(), 0x13);
    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    EXPECT_EQ(geometry.width, 320);
    EXPECT_EQ(geometry.height, 200);
    EXPECT_EQ(pixels(), std::vector<std::uint8_t>(screenPixels, 0));
    // ASSERT stops at the first wrong register instead of reporting up to 256 of them.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(dac(i), pc::vgaDefaultPalette[i]) << i;
    // Pins one entry by value, so the check does not rest on the shared palette table alone.
    EXPECT_EQ(dac(1), (pc::DacColour{0, 0, 42}));
    // Identification, the mode set without keeping memory, and one block load of all 256.
    EXPECT_EQ(callsOf(0x1B), std::vector<std::uint16_t>{0x1B00});
    // Bit 7 of AL is clear, so the BIOS blanks the video memory; 0093h would leave the old
    // contents in place.
    EXPECT_EQ(callsOf(0x00), std::vector<std::uint16_t>{0x0013});
    // The console's first use loads its text palette (1002h) before the mode set.
    EXPECT_EQ(callsOf(0x10), (std::vector<std::uint16_t>{0x1002, 0x1012}));
}

// In graphics mode a repeated enterGraphics must do nothing at all: a new mode set would blank the
// pixel, and a palette reload would undo entry 37. The empty record also rules out a second
// identification.
TEST_F(StandardDisplayGraphicsTest, SecondEnterGraphicsKeepsPictureAndPalette) {
    display.plot(10, 20, 37);
    display.setPaletteEntry(37, 1, 2, 3);
    std::vector<std::uint8_t> picture = pixels();
    videoCalls.clear();

    display.enterGraphics();

    EXPECT_EQ(pixels(), picture);
    EXPECT_EQ(dac(37), (pc::DacColour{1, 2, 3}));
    EXPECT_TRUE(videoCalls.empty());
}

struct PlotCase {
    std::int16_t x;
    std::int16_t y;
    std::int16_t colour;
    int offset;  // -1: nothing is drawn
    std::uint8_t stored;
};

TEST_F(StandardDisplayGraphicsTest, PlotStoresTheLowByteAtRowTimes320PlusColumnOrNothing) {
    // Offsets are y * 320 + x: (319, 199) gives 63680 + 319 = 63999. Both coordinates must be
    // checked separately, since (320, 0) would otherwise land on offset 320, which is pixel (0,
    // 1). Colours keep their low byte: -1 is stored as 255, 256 as 0, -3 as 253 and 511 as 255.
    const PlotCase cases[] = {
        {0, 0, 9, 0, 9},
        {319, 199, 9, 63999, 9},
        {319, 0, 9, 319, 9},
        {0, 1, 9, 320, 9},
        {160, 100, 9, 32160, 9},
        {320, 0, 9, -1, 0},
        {-1, 0, 9, -1, 0},
        {0, 200, 9, -1, 0},
        {0, -1, 9, -1, 0},
        {-32768, 32767, 9, -1, 0},
        {5, 5, -1, 5 * 320 + 5, 255},
        {5, 5, 256, 5 * 320 + 5, 0},
        {5, 5, -3, 5 * 320 + 5, 253},
        {5, 5, 511, 5 * 320 + 5, 255},
    };
    for (const PlotCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "plot(" << c.x << ", " << c.y << ", " << c.colour << ")");
        display.clear();
        // The whole screen is compared, so a stray write at another offset fails as well as a
        // missing one.
        std::vector<std::uint8_t> expected(screenPixels, 0);
        if (c.offset >= 0) {
            // A stored 0 would not show on the cleared screen: start that pixel at another index.
            display.plot(c.x, c.y, 77);
            expected[static_cast<std::size_t>(c.offset)] = c.stored;
        }
        // Cleared after the preparing plot, so only the plot under test is measured.
        videoCalls.clear();
        display.plot(c.x, c.y, c.colour);
        EXPECT_EQ(pixels(), expected);
        EXPECT_TRUE(videoCalls.empty()) << "a pixel takes no BIOS call";
    }
}

struct PaletteCase {
    std::int16_t index;
    std::int16_t red;
    std::int16_t green;
    std::int16_t blue;
    // The register expected to change: the low byte of index, so 256 loads register 0 and -1 loads
    // 255.
    int loaded;
};

TEST_F(StandardDisplayGraphicsTest, SetPaletteEntryLoadsTheRegisterOfTheIndexLowByte) {
    // The palette carries over from case to case. The 256 case leaves 7, 8, 9 in register 0, so
    // the last case has a visible change to make when it sets that register back to black.
    const PaletteCase cases[] = {
        {1, 63, 63, 63, 1}, {5, 10, 20, 30, 5}, {256, 7, 8, 9, 0},
        {-1, 7, 8, 9, 255}, {0, 0, 0, 0, 0},
    };
    // This pixel uses index 5, which the second case recolours. pixels() returns indices and not
    // colours, so the picture must stay equal at the end.
    display.plot(3, 3, 5);
    const std::vector<std::uint8_t> picture = pixels();
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        std::vector<pc::DacColour> expected;
        // Read before the call, so that the loaded register is the only one allowed to differ
        // afterwards.
        for (int i = 0; i < 256; ++i) expected.push_back(dac(i));
        expected[static_cast<std::size_t>(c.loaded)] =
            pc::DacColour{static_cast<std::uint8_t>(c.red), static_cast<std::uint8_t>(c.green),
                          static_cast<std::uint8_t>(c.blue)};
        videoCalls.clear();

        display.setPaletteEntry(c.index, c.red, c.green, c.blue);

        for (int i = 0; i < 256; ++i) ASSERT_EQ(dac(i), expected[static_cast<std::size_t>(i)]) << i;
        // One single-register load per call, with no mode set or block load beside it.
        EXPECT_EQ(videoCalls, std::vector<std::uint16_t>{0x1010});
    }
    EXPECT_EQ(pixels(), picture);
}

TEST(PackedPalette, LevelsPackAndWrapAsSixteenBitProducts) {
    // Blue fills bits 16 to 23, green bits 8 to 15 and red the low byte: 1966080 + 5120 + 10 =
    // 1971210.
    EXPECT_EQ(display::packPaletteLevels(10, 20, 30), 30 * 65536 + 20 * 256 + 10);
    // Red is sign-extended to 32 bits, so -1 alone sets all bits, the value setPaletteEntry passes
    // over.
    EXPECT_EQ(display::packPaletteLevels(-1, 0, 0), -1);
    // Green 255 is -256 in 16 bits, which borrows red's 255 into all bits set.
    EXPECT_EQ(display::packPaletteLevels(255, 255, 0), -1);
    // 128 * 256 is 32768, one more than 16 bits can hold with a sign, so it turns into -32768.
    EXPECT_EQ(display::packPaletteLevels(0, 128, 0), -32768);
    // The 32-bit sum wraps: 80000000h + 0 + FFFF8000h.
    EXPECT_EQ(display::packPaletteLevels(-32768, -32768, -32768),
              static_cast<std::int32_t>(0x7FFF8000u));
    // 63 in each field gives 3F3F3Fh, the largest value that fits; 64 needs a seventh bit.
    EXPECT_TRUE(display::fitsPaletteFields(display::packPaletteLevels(63, 63, 63)));
    EXPECT_FALSE(display::fitsPaletteFields(display::packPaletteLevels(64, 0, 0)));
}

TEST_F(StandardDisplayGraphicsTest, LevelsOutsideTheSixBitFieldsAreIllegalUnlessAllBitsSet) {
    struct Levels {
        std::int16_t red, green, blue;
    };
    // Each field is pushed over its limit in turn. The negative levels show that only the exact
    // all-bits value is let off: -2 in red packs to FFFFFFFEh and -1 in blue to FFFF0000h, and
    // both are refused.
    for (const Levels l : {Levels{64, 0, 0}, Levels{0, 64, 0}, Levels{0, 0, 64}, Levels{-2, 0, 0},
                           Levels{0, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << l.red << ", " << l.green << ", " << l.blue);
        expectIllegalFunctionCall(
            [&](const Where& where) { display.setPaletteEntry(4, l.red, l.green, l.blue, where); });
    }
    // Both pack to -1, so the call returns without an error and without loading anything.
    for (const Levels l : {Levels{-1, 0, 0}, Levels{255, 255, 0}}) {
        display.setPaletteEntry(4, l.red, l.green, l.blue);
    }
    // Neither the refused nor the ignored levels may have touched the register, and no palette
    // call may have reached the BIOS.
    EXPECT_EQ(dac(4), pc::vgaDefaultPalette[4]);
    EXPECT_TRUE(callsOf(0x10).empty());
}

TEST_F(StandardDisplayGraphicsTest, ClearBlanksEveryPixelAndKeepsThePalette) {
    display.setPaletteEntry(37, 1, 2, 3);
    // Steps of 7 and 3 scatter pixels over the whole screen. The sum reaches 196 + 318 = 514, of
    // which plot keeps the low byte, 2.
    for (std::int16_t y = 0; y < 200; y += 7) {
        for (std::int16_t x = 0; x < 320; x += 3)
            display.plot(x, y, static_cast<std::int16_t>(x + y));
    }
    videoCalls.clear();

    display.clear();

    EXPECT_EQ(pixels(), std::vector<std::uint8_t>(screenPixels, 0));
    EXPECT_EQ(dac(37), (pc::DacColour{1, 2, 3}));
    EXPECT_TRUE(videoCalls.empty());
    // Drawing must still work after the clear; the pixel is looked up at offset 9 * 320 + 8 =
    // 2888.
    display.plot(8, 9, 37);
    EXPECT_EQ(pixels()[9 * 320 + 8], 37);
}

TEST_F(StandardDisplayTest, DrawingOnTheTextScreenIsIllegalAndClearClearsTheText) {
    // Colours other than the default, so that the clear can be seen to use the current ones.
    console.setTextColours(15, 1);
    console.putText("READING");
    expectIllegalFunctionCall([&](const Where& where) { display.plot(1, 1, 1, where); });
    expectIllegalFunctionCall(
        [&](const Where& where) { display.setPaletteEntry(1, 63, 63, 63, where); });
    display.setPaletteEntry(1, -1, 0, 0);  // all bits set: nothing to load, nothing to refuse

    display.clear();

    for (const pc::TextCell cell : cells()) {
        ASSERT_EQ(cell.character, ' ');
        // Background 1 in the high four bits and foreground 15 in the low four: 1 * 16 + 15 = 1Fh.
        ASSERT_EQ(cell.attribute, 0x1F);
    }
    EXPECT_EQ(biosMode(), 0x03);
    // The text was cleared in place, without setting the mode anew.
    EXPECT_TRUE(callsOf(0x00).empty());
}

TEST_F(StandardDisplayGraphicsTest, LeaveGraphicsGivesABlank40ColumnScreenForTheConsole) {
    display.plot(100, 100, 200);
    // Set while still in graphics, to show that leaving resets the console's colours: the text
    // below must come out as 07h and not as 1Fh.
    console.setTextColours(15, 1);

    display.leaveGraphics();

    EXPECT_EQ(biosMode(), 0x01);
    // The console keeps its own note of the mode, which must follow the switch, or its later
    // output would assume the wrong screen.
    EXPECT_EQ(console.displayNotes().knownVideoMode(), 0x01);
    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    EXPECT_EQ(geometry.columns, 40);
    EXPECT_EQ(geometry.rows, 25);
    EXPECT_EQ(machine.memory().read8(pc::bda::at(pc::bda::activePage)), 0);
    for (const pc::TextCell cell : cells()) ASSERT_EQ(cell.character, ' ');
    EXPECT_EQ(callsOf(0x00), std::vector<std::uint16_t>{0x0001});
    EXPECT_EQ(callsOf(0x05), std::vector<std::uint16_t>{0x0500});
    // The standard text palette (register 6 brown, 20; register 8 dark grey, 56), one load.
    EXPECT_EQ(callsOf(0x10), std::vector<std::uint16_t>{0x1002});
    EXPECT_EQ(machine.vga().attribute().get(6), 20);
    EXPECT_EQ(machine.vga().attribute().get(8), 56);

    // The console writes from row 1, column 1 in light grey on black, and wraps at column 40.
    console.putText(std::string(40, 'A'));
    console.putText("B");
    // With 40 columns, cell 40 is row 2, column 1, so the B there proves that the console took up
    // the new width.
    const std::vector<pc::TextCell> screen = cells();
    EXPECT_EQ(screen[0].character, 'A');
    EXPECT_EQ(screen[0].attribute, 0x07);
    EXPECT_EQ(screen[39].character, 'A');
    EXPECT_EQ(screen[40].character, 'B');
    expectIllegalFunctionCall([&](const Where& where) { display.plot(1, 1, 1, where); });
}

TEST_F(StandardDisplayTest, LeaveGraphicsOnTheColourTextScreenDoesNothing) {
    console.putText("STATUS");
    const std::string before = screenBytes();
    // The output above may have called the BIOS itself, for instance to load the text palette on
    // first use.
    videoCalls.clear();

    display.leaveGraphics();

    EXPECT_EQ(screenBytes(), before);
    EXPECT_EQ(biosMode(), 0x03);
    EXPECT_TRUE(videoCalls.empty());
}

// The identification answers once per equipment word: a display flag changed under the same
// word goes unnoticed, a new word brings a new identification.
TEST_F(StandardDisplayTest, Mode13hIsIdentifiedAgainOnlyWhenTheEquipmentWordChanges) {
    pc::BiosDataArea dataArea(machine.memory());
    const std::uint8_t flags = dataArea.byte(pc::bda::vgaFlags);
    dataArea.setByte(pc::bda::vgaFlags, flags | 0x04);  // a monochrome display
    // The first attempt asks the BIOS, and its answer is kept together with the equipment word.
    expectIllegalFunctionCall([&](const Where& where) { display.enterGraphics(where); });

    dataArea.setByte(pc::bda::vgaFlags, flags);
    // The flags would now allow the mode, but the equipment word is unchanged, so the kept answer
    // still refuses and the count stays at 1.
    expectIllegalFunctionCall([&](const Where& where) { display.enterGraphics(where); });
    EXPECT_EQ(callsOf(0x1B).size(), 1u);

    // Flipping the lowest bit serves only to make the word differ from the one kept.
    dataArea.setWord(pc::bda::equipment, dataArea.word(pc::bda::equipment) ^ 0x0001);
    display.enterGraphics();
    EXPECT_EQ(biosMode(), 0x13);
    EXPECT_EQ(callsOf(0x1B).size(), 2u);
}

TEST_F(StandardDisplayTest, AnInactiveVgaHasNoMode13h) {
    pc::BiosDataArea dataArea(machine.memory());
    // Bit 3 marks the adapter as not the active one, so the mode is refused although the hardware
    // is a VGA.
    dataArea.setByte(pc::bda::egaMiscInfo, dataArea.byte(pc::bda::egaMiscInfo) | 0x08);
    expectIllegalFunctionCall([&](const Where& where) { display.enterGraphics(where); });
    EXPECT_EQ(biosMode(), 0x03);
}

struct AdapterCase {
    const char* name;
    bool entersMode13h;
};

// Lets the test framework print a failing parameter by its adapter name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const AdapterCase& adapter) {
    return out << adapter.name;
}

// The parameter base comes first, so that the machine can be built with its adapter.
class StandardDisplayAdapterTest : public ::testing::WithParamInterface<AdapterCase>,
                                   public StandardDisplayTest {
  protected:
    StandardDisplayAdapterTest() : StandardDisplayTest(GetParam().name) {}
};

TEST_P(StandardDisplayAdapterTest, EntersMode13hOnlyOnAVgaOrMcgaDrivingAColourDisplay) {
    console.putText("STATUS");
    // Read rather than assumed, since the models need not all start in the same text mode.
    const std::uint8_t startMode = biosMode();
    const std::string before = screenBytes();

    if (GetParam().entersMode13h) {
        display.enterGraphics();
        EXPECT_EQ(biosMode(), 0x13);
        EXPECT_EQ(pixels(), std::vector<std::uint8_t>(screenPixels, 0));
        // What follows is only for the refused adapters.
        return;
    }
    expectIllegalFunctionCall([&](const Where& where) { display.enterGraphics(where); });
    EXPECT_EQ(biosMode(), startMode);
    // A refusal must leave no half-made switch: the BIOS mode, the console's note of it and the
    // text on the screen all stay as they were.
    EXPECT_EQ(console.displayNotes().knownVideoMode(), startMode);
    EXPECT_EQ(screenBytes(), before);
    EXPECT_TRUE(callsOf(0x00).empty());
}

INSTANTIATE_TEST_SUITE_P(Models, StandardDisplayAdapterTest,
                         ::testing::Values(AdapterCase{"vga", true}, AdapterCase{"mcga", true},
                                           AdapterCase{"ega", false}, AdapterCase{"ega-old", false},
                                           AdapterCase{"cga", false},
                                           AdapterCase{"hercules", false},
                                           AdapterCase{"mda", false},
                                           AdapterCase{"vga-mono", false}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // hyphens are taken out: vga-mono becomes vgamono. The results must
                             // stay distinct, which a new adapter name has to respect.
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace

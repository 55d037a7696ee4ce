/*
 * Draws known screens on an emulated PC, captures them with host::captureScreen, and checks the
 * two forms a snapshot takes: a JSON record and a PNG picture. Drawing goes through the machine's
 * own interfaces, namely BIOS calls, video memory and VGA ports, so the capture is tested on state
 * a program could have produced. The outputs are read back with a JSON parser and with
 * testpng::decode and compared with values worked out from the same patterns. Text screens, mode
 * 13h and a 360 × 480 mode set through registers are covered.
 */
#include "host/snapshot/snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "pc/memory_bus.h"
#include "pc/vga/vga_dac.h"
#include "tests/host/snapshot/png_reader.h"
#include "tests/support/tall_mode.h"

namespace {

// Real-mode segments: colour text cells start at B800:0000 and graphics memory at A000:0000.
constexpr std::uint16_t textSegment = 0xB800;
constexpr std::uint16_t graphicsSegment = 0xA000;

// The high byte of ax selects the video function and the low byte carries its argument, so 0013h
// is function 0, set mode, with mode 13h. Whatever the call returns in the registers is dropped.
void callVideoBios(pc::Machine& machine, std::uint16_t ax, std::uint16_t bx = 0,
                   std::uint16_t dx = 0) {
    pc::Registers registers;
    registers.ax = ax;
    registers.bx = bx;
    registers.dx = dx;
    machine.interrupt(0x10, registers);
}

// The character goes to the even address and its attribute to the odd one after it. The last cell,
// row 24 and column 79, is at 2 * (24 * 80 + 79) = 3998, with its attribute at 3999.
void putCell(pc::Machine& machine, int row, int column, std::uint8_t character,
             std::uint8_t attribute) {
    const auto offset = static_cast<std::uint16_t>(2 * (row * 80 + column));
    machine.memory().write8(textSegment, offset, character);
    machine.memory().write8(textSegment, static_cast<std::uint16_t>(offset + 1), attribute);
}

// The first port takes the entry's number, and the next three writes are its red, green and blue
// in that order. The levels run from 0 to 63.
void setDacEntry(pc::Machine& machine, std::uint8_t index, pc::DacColour colour) {
    machine.outb(0x3C8, index);
    machine.outb(0x3C9, colour.red);
    machine.outb(0x3C9, colour.green);
    machine.outb(0x3C9, colour.blue);
}

// The 360 × 480 mode as a program programs it: mode 13h, then unchained planes, the 28 MHz
// clock and the CRT controller's timing for 480 lines of 90 bytes.
void enterTallMode(pc::Machine& machine) {
    callVideoBios(machine, 0x0013);
    testsupport::enterTallModeFromMode13h(machine);
}

// Keeps the low byte of the sum, so values wrap: at (359, 479) it is 179 + 1437 = 1616, which
// leaves 80. Rows differ by 3, so a picture shifted by a line does not match.
std::uint8_t tallPattern(int x, int y) {
    return static_cast<std::uint8_t>(x / 2 + 3 * y);
}

void drawTallPattern(pc::Machine& machine) {
    for (int x = 0; x < 360; ++x) {
        // One word write sets the sequencer's map mask: register 2 in the low byte, the plane's
        // bit in the high byte. Column 5 lies in plane 1 and gives 0202h. The mask stays in force
        // for the whole column, which is why columns form the outer loop.
        machine.outw(0x3C4, static_cast<std::uint16_t>(0x02 | (1 << (x % 4)) << 8));
        for (int y = 0; y < 480; ++y) {
            // Four neighbouring pixels share one address, one in each plane, so a line of 360
            // pixels takes 90 bytes.
            machine.memory().write8(graphicsSegment, static_cast<std::uint16_t>(90 * y + x / 4),
                                    tallPattern(x, y));
        }
    }
}

// Turns a row of the record back into one byte for each cell, so that positions in the string are
// columns again. It handles code points up to U+00FF, which take at most two bytes in UTF-8.
std::string cellBytes(const std::string& utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
        } else {
            // The lead byte holds the upper two bits and the next byte the lower six: C3h BFh
            // gives (3 << 6) | 3Fh = FFh. The increment steps over that second byte.
            bytes += static_cast<char>(((lead & 0x1F) << 6) | (utf8[++i] & 0x3F));
        }
    }
    return bytes;
}

// These values are passed in beside the captured screen, and the tests look for them unchanged in
// the record.
const host::SnapshotFacts facts{"FERU-3", "vga", 7};

// A text screen in the mode the machine starts in, with marks at its edges and in its corners. The
// members are built before the constructor's body runs, so the machine is ready for the writes
// although it is declared last.
class TextScreen : public testing::Test {
  protected:
    TextScreen() {
        // The quote and the backslash are here because JSON has to escape them.
        const std::string title = "Hi \"\\";
        for (std::size_t i = 0; i < title.size(); ++i) {
            putCell(machine, 0, static_cast<int>(i), static_cast<std::uint8_t>(title[i]), 0x1F);
        }
        // A full block and a blank with the same attribute, 4Eh: the first shows just the
        // foreground, yellow, and the second just the background, red.
        putCell(machine, 0, 10, 0xDB, 0x4E);
        putCell(machine, 0, 11, ' ', 0x4E);
        // Codes outside printable ASCII, set in the first two cells and the very last cell of the
        // bottom row, so that a wrong row length or a lost byte shows.
        putCell(machine, 24, 0, 0x80, 0x07);
        putCell(machine, 24, 1, 0xFF, 0x07);
        putCell(machine, 24, 79, 0x01, 0xF0);
        callVideoBios(machine, 0x0200, 0x0000, 0x0409);  // the cursor to row 4, column 9 (0-based)
    }
    pc::Machine machine;
};

TEST_F(TextScreen, JsonHoldsTheCellsAttributesAndCursor) {
    nlohmann::json json =
        nlohmann::json::parse(host::snapshotJson(host::captureScreen(machine), facts));
    EXPECT_EQ(json["program"], "FERU-3");
    EXPECT_EQ(json["adapter"], "vga");
    EXPECT_EQ(json["mode"], 3);
    EXPECT_EQ(json["graphics"], false);
    EXPECT_EQ(json["width"], 80);
    EXPECT_EQ(json["height"], 25);
    EXPECT_EQ(json["exitStatus"], 7);

    nlohmann::json& text = json["text"];
    EXPECT_EQ(text["columns"], 80);
    EXPECT_EQ(text["rows"], 25);
    ASSERT_EQ(text["cells"].size(), 25u);
    ASSERT_EQ(text["attributes"].size(), 25u);
    const std::string top = cellBytes(text["cells"][0].get<std::string>());
    ASSERT_EQ(top.size(), 80u);
    // Five characters of the title, five untouched cells that read as blanks, then the block and
    // its blank make the 12.
    EXPECT_EQ(top.substr(0, 12), "Hi \"\\     \xDB ");
    const std::string bottom = cellBytes(text["cells"][24].get<std::string>());
    ASSERT_EQ(bottom.size(), 80u);
    EXPECT_EQ(bottom.substr(0, 2), "\x80\xFF");
    EXPECT_EQ(bottom[79], '\x01');
    // An attribute is two hexadecimal digits, so column n starts at 2n: five cells of the title,
    // five untouched ones with 07, then the two with 4E. Column 79 is at 158 and a row has 160
    // digits.
    EXPECT_EQ(text["attributes"][0].get<std::string>().substr(0, 24),
              "1F1F1F1F1F0707070707"
              "4E4E");
    EXPECT_EQ(text["attributes"][24].get<std::string>().substr(158), "F0");
    EXPECT_EQ(text["attributes"][24].get<std::string>().size(), 160u);

    // The record counts from 1, while the BIOS call in the fixture counted from 0: row 4, column 9
    // becomes 5 and 10.
    EXPECT_EQ(json["cursor"]["row"], 5);
    EXPECT_EQ(json["cursor"]["column"], 10);
    ASSERT_EQ(json["dac"].size(), 256u);
    // The record keeps the DAC's scale of 0 to 63, so this is 42 and not the 170 that a picture's
    // palette would hold.
    EXPECT_EQ(json["dac"][1][2], 42);  // the default text palette's blue
}

// The members in the order the snapshot's description gives them, each of its type, and a line
// end after the record: the readers take the numbers and the flags as they stand.
TEST_F(TextScreen, JsonMembersComeInTheirOrderWithTheirTypes) {
    const std::string record = host::snapshotJson(host::captureScreen(machine), facts);
    EXPECT_EQ(record.back(), '\n');
    using Check = bool (nlohmann::ordered_json::*)() const noexcept;
    const std::pair<const char*, Check> members[] = {
        {"program", &nlohmann::ordered_json::is_string},
        {"adapter", &nlohmann::ordered_json::is_string},
        {"mode", &nlohmann::ordered_json::is_number_integer},
        {"graphics", &nlohmann::ordered_json::is_boolean},
        {"width", &nlohmann::ordered_json::is_number_integer},
        {"height", &nlohmann::ordered_json::is_number_integer},
        {"text", &nlohmann::ordered_json::is_object},
        {"cursor", &nlohmann::ordered_json::is_object},
        {"dac", &nlohmann::ordered_json::is_array},
        {"exitStatus", &nlohmann::ordered_json::is_number_integer},
    };
    // The ordered type keeps the members as they stand in the text. The plain json type sorts them
    // by name and would hide a wrong order.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(record);
    // The sizes must agree before the loop, which moves the iterator once for each expected member
    // and would otherwise run past the end.
    ASSERT_EQ(json.size(), std::size(members));
    auto member = json.items().begin();
    for (const auto& [name, check] : members) {
        EXPECT_EQ(member.key(), name);
        EXPECT_TRUE((member.value().*check)()) << name;
        ++member;
    }
    for (const auto& level : json.at("dac").at(255)) EXPECT_TRUE(level.is_number_integer());
}

// Every byte of the PC character set comes back as its cell's byte: the control characters,
// the quote and the backslash escaped, DEL and 80h to FFh as U+007F to U+00FF.
TEST(TextRecord, EveryCharacterReadsBackAsItsByte) {
    pc::Machine machine;
    // The 256 codes fill rows 0 to 2 and the first 16 cells of row 3, hence the four rows read
    // back below.
    for (int code = 0; code < 256; ++code) {
        putCell(machine, code / 80, code % 80, static_cast<std::uint8_t>(code), 0x07);
    }
    nlohmann::json json =
        nlohmann::json::parse(host::snapshotJson(host::captureScreen(machine), facts));
    std::string bytes;
    for (int row = 0; row < 4; ++row) {
        bytes += cellBytes(json["text"]["cells"][row].get<std::string>());
    }
    ASSERT_EQ(bytes.size(), 320u);
    for (int code = 0; code < 256; ++code) {
        // The cast matters where char is signed: FFh would otherwise compare as -1.
        EXPECT_EQ(static_cast<unsigned char>(bytes[code]), code) << "code " << code;
    }
}

// The names are the programs' own, but a stray byte in one must not cost the snapshot: it
// becomes U+FFFD.
TEST(TextRecord, NameWithAStrayByteStillGivesARecord) {
    const pc::Machine machine;
    // The byte FFh cannot occur in valid UTF-8. The expected EF BF BD is the encoding of U+FFFD.
    const host::SnapshotFacts odd{"FERU-\xFF", "vga", 0};
    nlohmann::json json =
        nlohmann::json::parse(host::snapshotJson(host::captureScreen(machine), odd));
    EXPECT_EQ(json["program"], "FERU-\xEF\xBF\xBD");
}

// Each cell is 8 × 16 dots: a full block all in its foreground, a blank all in its background.
TEST_F(TextScreen, PngIsAnRgbPictureOfTheCells) {
    const testpng::Image png = testpng::decode(host::snapshotPng(host::captureScreen(machine)));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 400);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png.bitDepth, 8);
    // Attribute 4Eh in the default colours, as bytes: the DAC levels 63, 63, 21 and 42, 0, 0
    // widened to 0 to 255.
    const pc::Rgb yellow{255, 255, 85};
    const pc::Rgb red{170, 0, 0};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(png.rgbAt(10 * 8 + x, y), yellow) << x << "," << y;
            EXPECT_EQ(png.rgbAt(11 * 8 + x, y), red) << x << "," << y;
        }
    }
    // This dot belongs to row 12, column 79, a cell the fixture left alone, so it has the black
    // background.
    EXPECT_EQ(png.rgbAt(639, 200), (pc::Rgb{0, 0, 0}));
}

// Mode 13h with one byte a pixel. The value x + y wraps at 256 and changes with each step right or
// down, so swapped or shifted pixels do not match.
class StandardScreen : public testing::Test {
  protected:
    StandardScreen() {
        callVideoBios(machine, 0x0013);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                machine.memory().write8(graphicsSegment, static_cast<std::uint16_t>(320 * y + x),
                                        static_cast<std::uint8_t>(x + y));
            }
        }
        // Red rises while green falls, so exchanged channels would show. Entries 64 to 255 keep
        // what the mode set gave them.
        for (std::uint8_t level = 0; level < 64; ++level) {
            setDacEntry(machine, level,
                        pc::DacColour{level, static_cast<std::uint8_t>(63 - level), 0});
        }
    }
    pc::Machine machine;
};

TEST_F(StandardScreen, PngHoldsTheIndexesAndTheDacAsPalette) {
    const testpng::Image png = testpng::decode(host::snapshotPng(host::captureScreen(machine)));
    ASSERT_EQ(png.width, 320);
    ASSERT_EQ(png.height, 200);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bitDepth, 8);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // ASSERT ends the test at the first wrong pixel instead of reporting up to 64000 of
            // them.
            ASSERT_EQ(png.indexAt(x, y), static_cast<std::uint8_t>(x + y)) << x << "," << y;
        }
    }
    ASSERT_EQ(png.palette.size(), 256u);
    // Level L is written as (L·255 + 31) / 63.
    const std::pair<int, int> levels[] = {{0, 0},    {1, 4},    {21, 85},  {31, 125},
                                          {32, 130}, {42, 170}, {62, 251}, {63, 255}};
    for (const auto& [level, byte] : levels) {
        EXPECT_EQ(png.palette[level].red, byte) << "level " << level;
        // Entry 63 - L was given the green level 63 - (63 - L) = L, so it must hold the same byte
        // as the red of entry L.
        EXPECT_EQ(png.palette[63 - level].green, byte) << "level " << level;
    }
}

// The picture shows what the screen showed, the DAC's pixel mask applied: index 40 stays in
// the PNG, in the colour of entry 40 & 0Fh = 8. The record keeps the DAC's own entries.
TEST_F(StandardScreen, PngShowsThePixelMaskWhileTheRecordKeepsTheEntries) {
    machine.outb(pc::Dac::pixelMaskPort, 0x0F);
    // One capture feeds both the picture and the record, so a difference between them comes from
    // how each is written.
    const host::Screen screen = host::captureScreen(machine);
    const testpng::Image png = testpng::decode(host::snapshotPng(screen));
    EXPECT_EQ(png.indexAt(40, 0), 40);
    ASSERT_EQ(png.palette.size(), 256u);
    // Entry 8 has red 8 and green 63 - 8 = 55. Widened, that is (8 * 255 + 31) / 63 = 32 and (55 *
    // 255 + 31) / 63 = 223, rounded down.
    EXPECT_EQ(png.palette[40], (pc::Rgb{32, 223, 0}));
    nlohmann::json json = nlohmann::json::parse(host::snapshotJson(screen, facts));
    EXPECT_EQ(json["dac"][40][0], 40);
    EXPECT_EQ(json["dac"][40][1], 23);
}

TEST_F(StandardScreen, JsonHasNoTextInAGraphicsMode) {
    nlohmann::json json =
        nlohmann::json::parse(host::snapshotJson(host::captureScreen(machine), facts));
    EXPECT_EQ(json["mode"], 0x13);
    EXPECT_EQ(json["graphics"], true);
    EXPECT_EQ(json["width"], 320);
    EXPECT_EQ(json["height"], 200);
    EXPECT_TRUE(json["text"].is_null());
    // The cursor is recorded in a graphics mode too. Setting the mode put it in the top left
    // corner, which is 1, 1 when counted from 1.
    EXPECT_EQ(json["cursor"]["row"], 1);
    EXPECT_EQ(json["cursor"]["column"], 1);
    EXPECT_EQ(json["dac"][40][0], 40);
    EXPECT_EQ(json["dac"][40][1], 23);
}

// The BIOS still says mode 13h; the scanout follows the registers to 360 × 480.
TEST(TallScreen, SnapshotFollowsTheRegisters) {
    pc::Machine machine;
    // The mode has to be set before the drawing, which relies on unchained memory where the map
    // mask steers a write to one plane.
    enterTallMode(machine);
    drawTallPattern(machine);
    const host::Screen screen = host::captureScreen(machine);
    const testpng::Image png = testpng::decode(host::snapshotPng(screen));
    ASSERT_EQ(png.width, 360);
    ASSERT_EQ(png.height, 480);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 360; ++x) {
            ASSERT_EQ(png.indexAt(x, y), tallPattern(x, y)) << x << "," << y;
        }
    }
    nlohmann::json json = nlohmann::json::parse(host::snapshotJson(screen, facts));
    EXPECT_EQ(json["mode"], 0x13);
    EXPECT_EQ(json["width"], 360);
    EXPECT_EQ(json["height"], 480);
    EXPECT_TRUE(json["text"].is_null());
}

}  // namespace

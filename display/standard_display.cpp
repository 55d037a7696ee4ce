#include "display/standard_display.h"

#include "display/mode13h_identification.h"
#include "display/packed_palette.h"
#include "display/scratch_memory.h"
#include "display/video_bios_calls.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/video_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/registers.h"
#include "pc/vga/vga_dac.h"
#include "pc/vga/vga_default_palette.h"

namespace display {

namespace {

constexpr std::uint16_t dacRegisterCount = 256;

// BIOS video modes. 00h and 02h are the text modes with the colour burst off.
constexpr std::uint8_t text40ColourMode = 0x01;
constexpr std::uint8_t text80ColourMode = 0x03;
constexpr std::uint8_t graphics256Mode = 0x13;

constexpr int lightGrey = 7;
constexpr int black = 0;

constexpr std::uint16_t frameBufferSegment = 0xA000;
constexpr std::uint8_t backgroundColour = 0;

static_assert(pc::vgaDefaultPalette.size() * 3 == scratch::paletteTableBytes);
static_assert(scratch::stateBuffer + scratch::stateBufferBytes <= scratch::paletteTable);

[[noreturn]] void throwIllegalFunctionCall(const Where& where) {
    throw errors::RunTimeError(errors::ErrorNumber::illegalFunctionCall, where);
}

}  // namespace

StandardDisplay::StandardDisplay(pc::Machine& machine, console::Console& console)
    : machine_(machine), console_(console), notes_(console.displayNotes()) {
    if (biosVideoMode() == graphics256Mode) screen_ = Screen::graphics;
}

void StandardDisplay::enterGraphics(const Where& where) {
    if (biosVideoMode() == graphics256Mode) {
        screen_ = Screen::graphics;
        return;
    }
    if (!mode13hAvailable()) throwIllegalFunctionCall(where);
    notes_.beforeModeChange();
    setVideoMode(machine_, graphics256Mode);
    loadDefaultPalette();
    notes_.noteVideoMode(graphics256Mode);
    screen_ = Screen::graphics;
}

void StandardDisplay::clear(const Where& where) {
    if (screen_ == Screen::text) {
        console_.clearScreen(where);
        return;
    }
    fillFrameBuffer(backgroundColour);
}

void StandardDisplay::plot(std::int16_t x, std::int16_t y, std::int16_t colour,
                           const Where& where) {
    if (screen_ == Screen::text) throwIllegalFunctionCall(where);
    if (x < 0 || x >= widthPixels || y < 0 || y >= heightPixels) return;
    // 320·y as (4y + y)·64, in the 16 bits of an address register.
    const auto row = static_cast<std::uint16_t>(y);
    const auto offset = static_cast<std::uint16_t>(x + ((row << 2) + row) * 64);
    machine_.memory().write8(frameBufferSegment, offset, static_cast<std::uint8_t>(colour));
}

// The value −1 is tested first, so it leaves the register alone even on the text screen.
void StandardDisplay::setPaletteEntry(std::int16_t index, std::int16_t red, std::int16_t green,
                                      std::int16_t blue, const Where& where) {
    const std::int32_t value = packPaletteLevels(red, green, blue);
    if (value == unchangedPaletteValue) return;
    if (!fitsPaletteFields(value)) throwIllegalFunctionCall(where);
    // The text mode's 16 palette registers take no 18-bit colour.
    if (screen_ == Screen::text) throwIllegalFunctionCall(where);
    pc::Registers registers;
    registers.setAh(pc::videoFunctions::palette);
    registers.setAl(pc::paletteFunctions::setDacRegister);
    registers.bx = static_cast<std::uint8_t>(index);
    registers.setDh(packedRed(value));
    registers.setCh(packedGreen(value));
    registers.setCl(packedBlue(value));
    callVideoBios(machine_, registers);
}

// Back to the colour text mode as wide as the graphics mode, 40 × 25 in 16 colours, which the
// BIOS clears; the console goes on there in light grey on black from row 1, column 1.
void StandardDisplay::leaveGraphics(const Where& where) {
    const std::uint8_t mode = biosVideoMode();
    if (mode == text40ColourMode || mode == text80ColourMode) {
        screen_ = Screen::text;
        return;
    }
    notes_.beforeModeChange();
    setVideoMode(machine_, text40ColourMode);
    console_.resetTextPalette();
    selectFirstPage();
    notes_.noteVideoMode(text40ColourMode);
    console_.setTextColours(lightGrey, black, where);
    console_.moveCursor(1, 1, where);
    screen_ = Screen::text;
}

std::uint8_t StandardDisplay::biosVideoMode() const {
    return pc::BiosDataArea(machine_.memory()).byte(pc::bda::videoMode);
}

// The identification is made once and again only when the equipment word has changed, since
// that is where a change of the active display shows.
bool StandardDisplay::mode13hAvailable() {
    const std::uint16_t equipment = pc::BiosDataArea(machine_.memory()).word(pc::bda::equipment);
    if (identifiedEquipment_ != equipment) {
        mode13hFound_ = adapterHasMode13h(machine_);
        identifiedEquipment_ = equipment;
    }
    return mode13hFound_;
}

void StandardDisplay::selectFirstPage() {
    pc::Registers registers;
    registers.setAh(pc::videoFunctions::selectPage);
    registers.setAl(0);
    callVideoBios(machine_, registers);
}

// All 256 registers in one call, from a table of red, green, blue triples in register order.
void StandardDisplay::loadDefaultPalette() {
    pc::MemoryBus& memory = machine_.memory();
    const pc::Linear table = pc::linear(scratch::segment, scratch::paletteTable);
    for (std::size_t i = 0; i < pc::vgaDefaultPalette.size(); ++i) {
        const pc::DacColour colour = pc::vgaDefaultPalette[i];
        const auto at = static_cast<pc::Linear>(table + 3 * i);
        memory.write8(at, colour.red);
        memory.write8(at + 1, colour.green);
        memory.write8(at + 2, colour.blue);
    }
    pc::Registers registers;
    registers.setAh(pc::videoFunctions::palette);
    registers.setAl(pc::paletteFunctions::setDacBlock);
    registers.bx = 0;
    registers.cx = dacRegisterCount;
    registers.es = scratch::segment;
    registers.dx = scratch::paletteTable;
    callVideoBios(machine_, registers);
}

// Row by row from the top, the whole 64,000 bytes of the frame buffer.
void StandardDisplay::fillFrameBuffer(std::uint8_t colour) {
    pc::MemoryBus& memory = machine_.memory();
    std::uint16_t offset = 0;
    for (std::int16_t y = 0; y < heightPixels; ++y) {
        for (std::int16_t x = 0; x < widthPixels; ++x) {
            memory.write8(frameBufferSegment, offset++, colour);
        }
    }
}

}  // namespace display

#include "display/tall_display.h"

#include "display/tall_mode_registers.h"
#include "display/tall_pixels.h"
#include "display/video_bios_calls.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/video_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/registers.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_crtc.h"

namespace display {

namespace {

constexpr std::uint8_t text80ColourMode = 0x03;
constexpr std::uint8_t graphics256Mode = 0x13;

// Sequencer Memory Mode: chain-4 and odd/even off, extended memory on, so that each plane is
// addressed by itself.
constexpr std::uint8_t planarMemory = 0x06;
constexpr std::uint8_t allPlanes = 0x0F;
constexpr std::uint8_t synchronousReset = 0x01;
constexpr std::uint8_t sequencerRunning = 0x03;
constexpr std::uint8_t crtcProtectBit = 0x80;

// 90 bytes a row by 480 rows of each plane, written as words to all four planes at once.
constexpr std::uint16_t clearedWords = 21600;

}  // namespace

TallDisplay::TallDisplay(pc::Machine& machine) : machine_(machine) {}

void TallDisplay::enterGraphics(const Where&) {
    runModeSequence();
}

// The whole mode sequence again, which also reloads the default palette: the C key gives the
// default colours back until the next gradient.
void TallDisplay::clear(const Where&) {
    runModeSequence();
}

void TallDisplay::plot(std::int16_t x, std::int16_t y, std::int16_t colour, const Where&) {
    setColours(colour, 0);
    tall::writePixel(machine_, x, y, drawingColour_);
}

// Only the low byte of each level reaches the BIOS; the DAC keeps six bits of it.
void TallDisplay::setPaletteEntry(std::int16_t index, std::int16_t red, std::int16_t green,
                                  std::int16_t blue, const Where&) {
    pc::Registers registers;
    registers.setAh(pc::videoFunctions::palette);
    registers.setAl(pc::paletteFunctions::setDacRegister);
    registers.bx = static_cast<std::uint16_t>(index);
    registers.setDh(static_cast<std::uint8_t>(red));
    registers.setCh(static_cast<std::uint8_t>(green));
    registers.setCl(static_cast<std::uint8_t>(blue));
    callVideoBios(machine_, registers);
}

// The console is not told: it never knew of the 360×480 mode, and the text mode it knows is
// the one that shows again.
void TallDisplay::leaveGraphics(const Where&) {
    setVideoMode(machine_, text80ColourMode);
}

void TallDisplay::returnToText() {
    if (pc::BiosDataArea(machine_.memory()).byte(pc::bda::videoMode) == graphics256Mode) {
        setVideoMode(machine_, text80ColourMode);
    }
}

void TallDisplay::setColours(std::int16_t drawing, std::int16_t background) {
    drawingColour_ = static_cast<std::uint8_t>(drawing);
    backgroundColour_ = static_cast<std::uint8_t>(background);
}

TallColours TallDisplay::getColours() const {
    return TallColours{drawingColour_, backgroundColour_};
}

std::int16_t TallDisplay::readPixel(std::int16_t x, std::int16_t y) {
    return tall::readPixel(machine_, x, y);
}

// The BIOS sets mode 13h and loads its palette; then the memory is unchained and cleared, the
// clock is changed under a synchronous reset, and the CRT controller, unprotected, gets the
// 360×480 timing. Every other register keeps what the BIOS gave it.
void TallDisplay::runModeSequence() {
    setVideoMode(machine_, graphics256Mode);
    writeSequencer(pc::Sequencer::memoryModeIndex, planarMemory);
    writeSequencer(pc::Sequencer::mapMaskIndex, allPlanes);
    pc::MemoryBus& memory = machine_.memory();
    for (std::uint16_t word = 0; word < clearedWords; ++word) {
        memory.write16(tall::frameBufferSegment, static_cast<std::uint16_t>(2 * word), 0);
    }
    writeSequencer(pc::Sequencer::resetIndex, synchronousReset);
    machine_.outb(pc::Vga::miscOutputWritePort, tallMiscOutput);
    writeSequencer(pc::Sequencer::resetIndex, sequencerRunning);
    unprotectCrtc();
    for (const CrtcSetting& setting : tallModeRegisters) {
        machine_.outw(pc::Vga::colourCrtcIndexPort, tall::indexed(setting.index, setting.value));
    }
}

void TallDisplay::writeSequencer(std::uint8_t index, std::uint8_t value) {
    machine_.outw(pc::Sequencer::indexPort, tall::indexed(index, value));
}

// Bit 7 of Vertical Retrace End guards registers 00h-07h against writes.
void TallDisplay::unprotectCrtc() {
    constexpr std::uint16_t dataPort = pc::Vga::colourCrtcIndexPort + 1;
    machine_.outb(pc::Vga::colourCrtcIndexPort, pc::CrtController::verticalRetraceEndIndex);
    const std::uint8_t retraceEnd = machine_.inb(dataPort);
    machine_.outb(dataPort, static_cast<std::uint8_t>(retraceEnd & ~crtcProtectBit));
}

}  // namespace display

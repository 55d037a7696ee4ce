#include <span>

#include "pc/bios/video_bios.h"
#include "pc/bios/video_modes.h"
#include "pc/bios/video_rom.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_crtc.h"
#include "pc/vga/vga_default_palette.h"

namespace pc {

namespace {

constexpr std::uint8_t keepMemoryBit = 0x80;
constexpr std::uint8_t sequencerSynchronousReset = 0x01;
constexpr std::uint8_t sequencerRunning = 0x03;
constexpr std::uint8_t crtcProtectBit = 0x80;
constexpr std::uint8_t attributeScreenOn = 0x20;  // palette address source: the screen shows
constexpr std::uint8_t cgaColourSelect = 0x30;
constexpr std::uint16_t blankCell = 0x0720;  // a blank in light grey on black
constexpr Linear textWindowBytes = 0x8000;
constexpr std::uint8_t sequencerPlanarMemory = 0x06;  // Memory Mode: chain-4 and odd/even off
constexpr std::uint8_t allPlanes = 0x0F;

std::uint16_t indexed(std::size_t index, std::uint8_t value) {
    return static_cast<std::uint16_t>((value << 8) | index);
}

std::span<const DacColour> dacColours(DacSet set) {
    switch (set) {
        case DacSet::colourText:
            return textDac;
        case DacSet::monochromeText:
            return monochromeDac;
        case DacSet::default256:
            break;
    }
    return vgaDefaultPalette;
}

}  // namespace

// Function 00h. A mode that the BIOS does not know leaves everything as it was, as does mode
// 13h on a card whose BIOS lacks it.
void VideoBios::setMode(std::uint8_t number) {
    const VideoMode* mode = findVideoMode(number & ~keepMemoryBit);
    if (mode == nullptr) return;
    if (!mode->text() && !machine_.adapter().mode13h()) return;
    const MemoryClearing clearing =
        (number & keepMemoryBit) ? MemoryClearing::keep : MemoryClearing::clear;
    loadRegisters(*mode);
    loadDac(*mode);
    if (clearing == MemoryClearing::clear) clearMemory(*mode);
    recordMode(*mode, clearing);
}

// The register tables go out through the ports in the order the VGA wants them: the sequencer
// held in synchronous reset while the Miscellaneous Output changes the clock, then the CRT
// controller at its new address with the protect bit cleared first, then the Graphics
// Controller and the Attribute Controller.
void VideoBios::loadRegisters(const VideoMode& mode) {
    machine_.outw(Sequencer::indexPort, indexed(Sequencer::resetIndex, sequencerSynchronousReset));
    for (std::size_t i = 0; i < mode.sequencer.size(); ++i) {
        machine_.outw(Sequencer::indexPort, indexed(i + 1, mode.sequencer[i]));
    }
    machine_.outb(Vga::miscOutputWritePort, mode.miscOutput);
    machine_.outw(Sequencer::indexPort, indexed(Sequencer::resetIndex, sequencerRunning));

    const std::uint16_t crtc = mode.crtcBasePort();
    const std::uint8_t retraceEnd = mode.crtc[CrtController::verticalRetraceEndIndex];
    machine_.outw(crtc, indexed(CrtController::verticalRetraceEndIndex,
                                static_cast<std::uint8_t>(retraceEnd & ~crtcProtectBit)));
    for (std::size_t i = 0; i < mode.crtc.size(); ++i)
        machine_.outw(crtc, indexed(i, mode.crtc[i]));

    for (std::size_t i = 0; i < mode.graphics.size(); ++i) {
        machine_.outw(GraphicsController::indexPort, indexed(i, mode.graphics[i]));
    }
    loadAttributeRegisters(mode);
}

// A read of the input status port puts the attribute flip-flop on the index; each register
// then takes an index write and a data write at 3C0h.
void VideoBios::loadAttributeRegisters(const VideoMode& mode) {
    machine_.inb(static_cast<std::uint16_t>(mode.crtcBasePort() + 6));
    for (std::size_t i = 0; i < mode.attribute.size(); ++i) {
        machine_.outb(AttributeController::indexDataPort, static_cast<std::uint8_t>(i));
        machine_.outb(AttributeController::indexDataPort, mode.attribute[i]);
    }
    machine_.outb(AttributeController::indexDataPort, attributeScreenOn);
}

void VideoBios::loadDac(const VideoMode& mode) {
    machine_.outb(Dac::pixelMaskPort, 0xFF);
    machine_.outb(Dac::writeIndexPort, 0);
    for (const DacColour& colour : dacColours(mode.dac)) {
        machine_.outb(Dac::dataPort, colour.red);
        machine_.outb(Dac::dataPort, colour.green);
        machine_.outb(Dac::dataPort, colour.blue);
    }
}

// Text modes fill their 32 KB window with blanks in light grey on black. The graphics mode
// zeroes all four planes: with chain-4 off and every plane enabled, each byte of the 64 KB
// window reaches the same offset of all four.
void VideoBios::clearMemory(const VideoMode& mode) {
    MemoryBus& memory = machine_.memory();
    const Linear base = linear(mode.segment, 0);
    if (mode.text()) {
        for (Linear offset = 0; offset < textWindowBytes; offset += 2) {
            memory.write16(base + offset, blankCell);
        }
        return;
    }
    machine_.outw(Sequencer::indexPort, indexed(Sequencer::memoryModeIndex, sequencerPlanarMemory));
    machine_.outw(Sequencer::indexPort, indexed(Sequencer::mapMaskIndex, allPlanes));
    for (Linear offset = 0; offset < MemoryBus::graphicsWindowBytes; ++offset) {
        memory.write8(base + offset, 0);
    }
    machine_.outw(Sequencer::indexPort, indexed(Sequencer::memoryModeIndex, mode.sequencer[3]));
    machine_.outw(Sequencer::indexPort, indexed(Sequencer::mapMaskIndex, mode.sequencer[1]));
}

void VideoBios::recordMode(const VideoMode& mode, MemoryClearing clearing) {
    dataArea_.setByte(bda::videoMode, mode.number);
    dataArea_.setWord(bda::screenColumns, mode.columns);
    dataArea_.setWord(bda::pageSize, mode.pageBytes);
    dataArea_.setWord(bda::pageStart, 0);
    for (std::uint16_t page = 0; page < bda::cursorPositionCount; ++page) {
        dataArea_.setWord(static_cast<std::uint16_t>(bda::cursorPositions + 2 * page), 0);
    }
    dataArea_.setWord(bda::cursorShape, mode.cursorShape);
    dataArea_.setByte(bda::activePage, 0);
    dataArea_.setWord(bda::crtcBase, mode.crtcBasePort());
    dataArea_.setByte(bda::modeControl, mode.cgaModeSelect);
    dataArea_.setByte(bda::colourPalette, cgaColourSelect);
    dataArea_.setByte(bda::screenRowsLess1, static_cast<std::uint8_t>(mode.rows - 1));
    dataArea_.setWord(bda::characterHeight, mode.characterHeight);
    if (mode.text()) {
        graphicsText_.textModeSet();
    } else {
        graphicsText_.graphicsModeSet(CellPosition{mode.rows, mode.columns});
    }
    // An EGA or VGA BIOS remembers in 0087h bit 7 whether the last mode set kept memory,
    // and function 0Fh reports it.
    if (machine_.adapter().egaBios() || machine_.adapter().dacBios()) {
        const std::uint8_t misc = dataArea_.byte(bda::egaMiscInfo) & ~keepMemoryBit;
        dataArea_.setByte(bda::egaMiscInfo,
                          clearing == MemoryClearing::keep ? misc | keepMemoryBit : misc);
    }
    // Every mode that our BIOS sets draws graphics characters from the 8 × 8 table.
    MemoryBus& memory = machine_.memory();
    memory.write16(vectorTable::at(vectorTable::graphicsFont), videoRom::font8x8);
    memory.write16(vectorTable::at(vectorTable::graphicsFont) + 2, videoRom::segment);
}

}  // namespace pc

#include "pc/bios/video_bios.h"
#include "pc/bios/video_modes.h"
#include "pc/bios/video_rom.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace pc {

namespace {

constexpr std::uint8_t fontInformationFunction = 0x30;
constexpr std::uint8_t egaInformationFunction = 0x10;
constexpr std::uint8_t readDisplayCombination = 0x00;

// The state buffer of function 1Bh: 64 bytes at ES:DI.
namespace state {
constexpr std::uint16_t functionalityTable = 0x00;  // dword: far pointer to the ROM table
constexpr std::uint16_t videoMode = 0x04;
constexpr std::uint16_t columns = 0x05;          // word
constexpr std::uint16_t pageBytes = 0x07;        // word
constexpr std::uint16_t pageStart = 0x09;        // word
constexpr std::uint16_t cursorPositions = 0x0B;  // 8 words
constexpr std::uint16_t cursorShape = 0x1B;      // word
constexpr std::uint16_t activePage = 0x1D;
constexpr std::uint16_t crtcBase = 0x1E;  // word
constexpr std::uint16_t cgaModeSelect = 0x20;
constexpr std::uint16_t cgaColourSelect = 0x21;
constexpr std::uint16_t rows = 0x22;
constexpr std::uint16_t characterHeight = 0x23;  // word
constexpr std::uint16_t activeDisplay = 0x25;
constexpr std::uint16_t alternateDisplay = 0x26;
constexpr std::uint16_t colours = 0x27;  // word, 0 for monochrome
constexpr std::uint16_t pages = 0x29;
constexpr std::uint16_t scanLines = 0x2A;  // 0 200, 1 350, 2 400, 3 480
constexpr std::uint16_t flags = 0x2D;
constexpr std::uint16_t memorySize = 0x31;
constexpr std::uint16_t bytes = 0x40;
}  // namespace state

constexpr std::uint8_t scanLines200 = 0;
constexpr std::uint8_t scanLines400 = 2;
constexpr std::uint8_t monochromeDisplayFlag = 0x04;  // also bit 2 of 0089h
constexpr std::uint8_t cursorEmulationFlag = 0x10;
constexpr std::uint8_t blinkingFlag = 0x20;
constexpr std::uint8_t cgaBlinkBit = 0x20;

}  // namespace

// Function 11h/30h: CX the character height, DL the rows less one, and for BH one of the
// character tables at ES:BP: 0 and 1 what vectors 1Fh and 43h hold, 3 the 8 × 8 table, 4 its
// upper half, 6 the 8 × 16 table. Our ROM has no 8 × 14 or 9-dot tables (BH 2, 5, 7); for
// those ES:BP stays as it was.
void VideoBios::fontInformation(Registers& registers) const {
    const AdapterModel& adapter = machine_.adapter();
    if (registers.al() != fontInformationFunction || !(adapter.egaBios() || adapter.dacBios()))
        return;
    const MemoryBus& memory = machine_.memory();
    registers.cx = dataArea_.word(bda::characterHeight);
    registers.setDl(dataArea_.byte(bda::screenRowsLess1));
    const auto point = [&registers](std::uint16_t segment, std::uint16_t offset) {
        registers.es = segment;
        registers.bp = offset;
    };
    const auto vector = [&](std::uint8_t number) {
        const Linear at = vectorTable::at(number);
        point(memory.read16(at + 2), memory.read16(at));
    };
    switch (registers.bh()) {
        case 0:
            vector(vectorTable::graphicsFontUpperHalf);
            break;
        case 1:
            vector(vectorTable::graphicsFont);
            break;
        case 3:
            point(videoRom::segment, videoRom::font8x8);
            break;
        case 4:
            point(videoRom::segment, videoRom::font8x8UpperHalf);
            break;
        case 6:
            point(videoRom::segment, videoRom::font8x16);
            break;
        default:
            break;
    }
}

// Function 12h/10h: BH 0 colour or 1 monochrome, BL the memory (3 is 256 KB), CH the feature
// bits and CL the switch settings. Without an EGA BIOS, BL comes back 10h, unchanged.
void VideoBios::egaInformation(Registers& registers) const {
    const AdapterModel& adapter = machine_.adapter();
    if (registers.bl() != egaInformationFunction || !adapter.egaBios()) return;
    const std::uint8_t switches = dataArea_.byte(bda::egaSwitches);
    registers.setBh(adapter.egaInformation == EgaInformation::monochrome ? 1 : 0);
    registers.setBl(adapter.memorySize);
    registers.setCh(static_cast<std::uint8_t>(switches >> 4));
    registers.setCl(static_cast<std::uint8_t>(switches & 0x0F));
}

// Function 1Ah/00h: AL 1Ah to say the function exists, BL the active display code, BH the
// alternate display (none). A BIOS without it leaves AL alone.
void VideoBios::displayCombination(Registers& registers) const {
    const std::optional<std::uint8_t> code = machine_.adapter().displayCombination;
    if (registers.al() != readDisplayCombination || !code) return;
    registers.setAl(0x1A);
    registers.setBl(*code);
    registers.setBh(0);
}

// Function 1Bh with BX 0: fills the 64-byte buffer at ES:DI with a pointer to the static
// functionality table and the video state, and answers AL 1Bh.
void VideoBios::functionalityState(Registers& registers) const {
    const AdapterModel& adapter = machine_.adapter();
    const VideoMode* mode = currentMode();
    if (!adapter.dacBios() || registers.bx != 0 || mode == nullptr) return;
    MemoryBus& memory = machine_.memory();
    const Linear buffer = linear(registers.es, registers.di);
    const auto byte = [&](std::uint16_t at, std::uint8_t value) {
        memory.write8(buffer + at, value);
    };
    const auto word = [&](std::uint16_t at, std::uint16_t value) {
        memory.write16(buffer + at, value);
    };
    for (std::uint16_t i = 0; i < state::bytes; ++i) byte(i, 0);
    word(state::functionalityTable, videoRom::functionalityTable);
    word(state::functionalityTable + 2, videoRom::segment);
    byte(state::videoMode, dataArea_.byte(bda::videoMode));
    word(state::columns, dataArea_.word(bda::screenColumns));
    word(state::pageBytes, dataArea_.word(bda::pageSize));
    word(state::pageStart, dataArea_.word(bda::pageStart));
    for (std::uint16_t page = 0; page < bda::cursorPositionCount; ++page) {
        word(static_cast<std::uint16_t>(state::cursorPositions + 2 * page),
             dataArea_.word(static_cast<std::uint16_t>(bda::cursorPositions + 2 * page)));
    }
    word(state::cursorShape, dataArea_.word(bda::cursorShape));
    byte(state::activePage, dataArea_.byte(bda::activePage));
    word(state::crtcBase, crtcBase());
    byte(state::cgaModeSelect, dataArea_.byte(bda::modeControl));
    byte(state::cgaColourSelect, dataArea_.byte(bda::colourPalette));
    byte(state::rows, static_cast<std::uint8_t>(dataArea_.byte(bda::screenRowsLess1) + 1));
    word(state::characterHeight, dataArea_.word(bda::characterHeight));
    byte(state::activeDisplay, adapter.displayCombination.value_or(0));
    byte(state::alternateDisplay, 0);
    word(state::colours, mode->colours);
    byte(state::pages, mode->pageCount);
    byte(state::scanLines, mode->text() ? scanLines400 : scanLines200);
    std::uint8_t flags = cursorEmulationFlag;
    if (dataArea_.byte(bda::vgaFlags) & monochromeDisplayFlag) flags |= monochromeDisplayFlag;
    if (dataArea_.byte(bda::modeControl) & cgaBlinkBit) flags |= blinkingFlag;
    byte(state::flags, flags);
    byte(state::memorySize, adapter.memorySize);
    registers.setAl(0x1B);
}

}  // namespace pc

#include "pc/vga/scanout.h"

#include <cstddef>
#include <stdexcept>
#include <string>

#include "pc/memory_bus.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_crtc.h"
#include "pc/vga/vga_timing.h"

namespace pc {

namespace {

// A 256-colour pixel takes two 4-bit halves of the dot clock, so one character clock of the
// CRT controller shows four of them.
constexpr int pixelsPerCharacterClock = 4;
// A text cell as the picture shows it: 8 dots wide (the ninth dot is not emulated) and the
// 16 lines of an 8 × 16 glyph.
constexpr int cellDotsWide = 8;
constexpr int cellDotsHigh = 16;
constexpr std::size_t glyphBytes = 16;
constexpr std::size_t fontGlyphs = 256;
// Attribute bit 7: the cell blinks, when the attribute controller's Mode Control says so.
constexpr std::uint8_t blinkAttributeBit = 0x80;
constexpr Linear colourTextBase = 0xB8000;
constexpr Linear monoTextBase = 0xB0000;
// The text windows at B0000h and B8000h are 32 KB each; cell addresses wrap within them.
constexpr Linear textWindowMask = 0x7FFF;
// The CRT controller's address counter has sixteen bits, and so have its memory addresses.
constexpr std::uint32_t addressCounterMask = 0xFFFF;
constexpr std::uint32_t rowScanBit0Address = 1u << 13;
constexpr std::uint32_t rowScanBit1Address = 1u << 14;

ScanoutKind scanoutKind(const AttributeController& attribute) {
    const AttributeModeControl mode = attribute.modeControl();
    if (!mode.graphics) return ScanoutKind::text;
    return mode.eightBitColour ? ScanoutKind::graphics256 : ScanoutKind::unsupported;
}

// Character rows (or, in graphics modes, pixel rows) shown: the scan lines of the display
// period, shared out by the Maximum Scan Line, and halved again when each line is shown twice.
int shownRows(const CrtController& crtc) {
    const MaximumScanLine maximum = crtc.maximumScanLine();
    const int rows = (crtc.verticalDisplayEnd() + 1) / (maximum.lastLine + 1);
    return maximum.doubleScan ? rows / 2 : rows;
}

Linear textBase(const GraphicsController& graphics) {
    return graphics.miscellaneous().memoryMap == MemoryMap::b0000 ? monoTextBase : colourTextBase;
}

// The doubleword bit outranks the word/byte bit, and counting by four outranks counting by two.
CrtcAddressing crtcAddressing(const CrtController& crtc) {
    const UnderlineLocation underline = crtc.underlineLocation();
    const CrtcModeControl control = crtc.modeControl();
    CrtcAddressing addressing;
    if (underline.doubleword) {
        addressing.mode = AddressMode::doubleword;
    } else {
        addressing.mode = control.byteMode ? AddressMode::byte : AddressMode::word;
    }
    addressing.wrapBit = control.addressWrap15 ? 15 : 13;
    if (underline.countByFour) {
        addressing.clocksPerAddress = 4;
    } else if (control.countByTwo) {
        addressing.clocksPerAddress = 2;
    }
    if (!control.counterBit13) addressing.rowScanBits |= rowScanBit0Address;
    if (!control.counterBit14) addressing.rowScanBits |= rowScanBit1Address;
    return addressing;
}

ScanoutGeometry graphics256Geometry(const Vga& vga) {
    const CrtController& crtc = vga.crtc();
    ScanoutGeometry geometry;
    geometry.kind = ScanoutKind::graphics256;
    geometry.width = (crtc.horizontalDisplayEnd() + 1) * pixelsPerCharacterClock;
    geometry.height = shownRows(crtc);
    geometry.start = crtc.startAddress();
    geometry.rowUnits = 2u * crtc.offset();
    geometry.addressing = crtcAddressing(crtc);
    geometry.chainFour = vga.sequencer().memoryMode().chain4;
    return geometry;
}

ScanoutGeometry textGeometry(const Vga& vga) {
    const CrtController& crtc = vga.crtc();
    ScanoutGeometry geometry;
    geometry.kind = ScanoutKind::text;
    geometry.columns = crtc.horizontalDisplayEnd() + 1;
    geometry.characterHeight = crtc.maximumScanLine().lastLine + 1;
    geometry.rows = shownRows(crtc);
    geometry.width = geometry.columns * cellDotsWide;
    geometry.height = geometry.rows * cellDotsHigh;
    geometry.start = crtc.startAddress();
    geometry.rowUnits = 2u * crtc.offset();
    geometry.addressing = crtcAddressing(crtc);
    geometry.textBase = textBase(vga.graphics());
    return geometry;
}

void requireKind(const ScanoutGeometry& geometry, ScanoutKind kind, const char* what) {
    if (geometry.kind != kind) {
        throw std::invalid_argument(std::string(what) + ": the geometry is of another kind");
    }
}

void requireRoom(std::size_t have, std::size_t need, const char* what) {
    if (have < need) {
        throw std::length_error(std::string(what) + ": " + std::to_string(need) +
                                " elements needed, " + std::to_string(have) + " given");
    }
}

std::size_t cellCount(const ScanoutGeometry& geometry) {
    return static_cast<std::size_t>(geometry.columns) * static_cast<std::size_t>(geometry.rows);
}

std::size_t pixelCount(const ScanoutGeometry& geometry) {
    return static_cast<std::size_t>(geometry.width) * static_cast<std::size_t>(geometry.height);
}

// The address counter at a character clock of a row: start, plus a row's length for each row
// above, plus a step for each clocksPerAddress clocks of the row.
std::uint32_t counterAt(const ScanoutGeometry& geometry, int row, int clock) {
    const auto steps = static_cast<std::uint32_t>(clock / geometry.addressing.clocksPerAddress);
    return (geometry.start + static_cast<std::uint32_t>(row) * geometry.rowUnits + steps) &
           addressCounterMask;
}

// The cell at a counter value: planes 0 and 1 at its memory address, which are the even byte
// of the text window at that address (its low bit cleared) and the odd byte after it.
TextCell readCell(const MemoryBus& memory, const ScanoutGeometry& geometry, std::uint32_t counter) {
    const std::uint32_t address = crtcMemoryAddress(geometry.addressing, counter);
    const Linear byte = address & ~Linear{1} & textWindowMask;
    return TextCell{memory.read8(geometry.textBase + byte),
                    memory.read8(geometry.textBase + ((byte + 1) & textWindowMask))};
}

// The byte of the interleaved planes where the emulator keeps plane 0 of a memory address
// (see scanIndexed): the address itself, or rotated right by two while chain-4 is on.
std::uint32_t storedPlaneByte(const ScanoutGeometry& geometry, std::uint32_t address) {
    const std::uint32_t offset =
        geometry.chainFour ? ((address >> 2) | (address << 14)) & addressCounterMask : address;
    return offset * Vga::planeCount;
}

Rgb textColour(const Vga& vga, std::uint8_t colour) {
    return shownColour(vga.dac(), vga.attribute().dacIndex(colour));
}

// The dot lines of a cell that the hardware cursor covers, its scan lines scaled from the
// character height to the 16 lines of the cell; none when it is off or starts below its end.
struct CursorLines {
    std::uint32_t address = 0;
    int firstDot = cellDotsHigh;
    int lastDot = -1;
};

CursorLines cursorLines(const CrtController& crtc, int characterHeight) {
    CursorLines lines;
    lines.address = crtc.cursorLocation();
    const CursorStart start = crtc.cursorStart();
    const CursorEnd end = crtc.cursorEnd();
    if (start.off) return lines;
    for (int dot = 0; dot < cellDotsHigh; ++dot) {
        const int line = dot * characterHeight / cellDotsHigh;
        if (line < start.line || line > end.line) continue;
        if (lines.firstDot > dot) lines.firstDot = dot;
        lines.lastDot = dot;
    }
    return lines;
}

struct CellPicture {
    std::span<const std::uint8_t> glyph;
    CellColours colours;
    // Dot lines of the cursor in this cell; an empty range when it is elsewhere or hidden.
    int cursorFirstDot = cellDotsHigh;
    int cursorLastDot = -1;
};

void drawCell(const CellPicture& cell, int width, int row, int column, std::span<Rgb> pixels) {
    for (int line = 0; line < cellDotsHigh; ++line) {
        const bool cursor = line >= cell.cursorFirstDot && line <= cell.cursorLastDot;
        const unsigned bits = cursor ? 0xFFu : cell.glyph[static_cast<std::size_t>(line)];
        const std::size_t first =
            static_cast<std::size_t>(row * cellDotsHigh + line) * static_cast<std::size_t>(width) +
            static_cast<std::size_t>(column * cellDotsWide);
        for (int dot = 0; dot < cellDotsWide; ++dot) {
            const bool set = (bits >> (cellDotsWide - 1 - dot)) & 1u;
            pixels[first + static_cast<std::size_t>(dot)] =
                set ? cell.colours.foreground : cell.colours.background;
        }
    }
}

}  // namespace

ScanoutGeometry scanoutGeometry(const Vga& vga) {
    ScanoutGeometry geometry;
    switch (scanoutKind(vga.attribute())) {
        case ScanoutKind::graphics256:
            geometry = graphics256Geometry(vga);
            break;
        case ScanoutKind::text:
            geometry = textGeometry(vga);
            break;
        case ScanoutKind::unsupported:
            break;
    }
    geometry.refreshHz = vgaTiming(vga).frameHz;
    return geometry;
}

std::uint32_t crtcMemoryAddress(const CrtcAddressing& addressing, std::uint32_t counter) {
    counter &= addressCounterMask;
    std::uint32_t address = counter;
    switch (addressing.mode) {
        case AddressMode::byte:
            break;
        case AddressMode::word:
            address = counter << 1 | ((counter >> addressing.wrapBit) & 1u);
            break;
        case AddressMode::doubleword:
            address = counter << 2 | counter >> 14;
            break;
    }
    // The row scan counter is 0 on the first scan line of a row, the one the picture shows.
    return address & addressCounterMask & ~addressing.rowScanBits;
}

void scanIndexed(const Vga& vga, const ScanoutGeometry& geometry, std::span<std::uint8_t> pixels) {
    requireKind(geometry, ScanoutKind::graphics256, "scanIndexed");
    requireRoom(pixels.size(), pixelCount(geometry), "scanIndexed");
    const int clocks = geometry.width / pixelsPerCharacterClock;
    std::size_t next = 0;
    for (int y = 0; y < geometry.height; ++y) {
        for (int clock = 0; clock < clocks; ++clock) {
            const std::uint32_t address =
                crtcMemoryAddress(geometry.addressing, counterAt(geometry, y, clock));
            const std::uint32_t byte = storedPlaneByte(geometry, address);
            for (std::uint32_t plane = 0; plane < Vga::planeCount; ++plane) {
                pixels[next++] = vga.planeByte(byte + plane);
            }
        }
    }
}

void scanTextCells(const MemoryBus& memory, const ScanoutGeometry& geometry,
                   std::span<TextCell> cells) {
    requireKind(geometry, ScanoutKind::text, "scanTextCells");
    requireRoom(cells.size(), cellCount(geometry), "scanTextCells");
    std::size_t next = 0;
    for (int row = 0; row < geometry.rows; ++row) {
        for (int column = 0; column < geometry.columns; ++column) {
            cells[next++] = readCell(memory, geometry, counterAt(geometry, row, column));
        }
    }
}

CellColours cellColours(const Vga& vga, std::uint8_t attribute, BlinkPhase phase) {
    const bool blink = vga.attribute().modeControl().blink;
    const auto foreground = static_cast<std::uint8_t>(attribute & 0x0F);
    const auto background = static_cast<std::uint8_t>((attribute >> 4) & (blink ? 0x07 : 0x0F));
    const bool blinkedAway =
        blink && (attribute & blinkAttributeBit) && phase == BlinkPhase::hidden;
    const Rgb back = textColour(vga, background);
    return CellColours{blinkedAway ? back : textColour(vga, foreground), back};
}

bool renderText(const Vga& vga, const MemoryBus& memory, const ScanoutGeometry& geometry,
                std::span<const std::uint8_t> font8x16, BlinkPhase phase, std::span<Rgb> pixels) {
    requireKind(geometry, ScanoutKind::text, "renderText");
    requireRoom(font8x16.size(), fontGlyphs * glyphBytes, "renderText font");
    requireRoom(pixels.size(), pixelCount(geometry), "renderText");
    const CursorLines cursor = cursorLines(vga.crtc(), geometry.characterHeight);
    const bool cursorShown = cursor.firstDot <= cursor.lastDot;
    const bool blinkMode = vga.attribute().modeControl().blink;
    bool blinks = false;
    for (int row = 0; row < geometry.rows; ++row) {
        for (int column = 0; column < geometry.columns; ++column) {
            // The cursor is where the address counter equals the Cursor Location.
            const std::uint32_t counter = counterAt(geometry, row, column);
            const TextCell text = readCell(memory, geometry, counter);
            CellPicture cell{font8x16.subspan(text.character * glyphBytes, glyphBytes),
                             cellColours(vga, text.attribute, phase)};
            const bool cursorHere = counter == cursor.address && cursorShown;
            if (cursorHere && phase == BlinkPhase::shown) {
                cell.cursorFirstDot = cursor.firstDot;
                cell.cursorLastDot = cursor.lastDot;
            }
            blinks =
                blinks || cursorHere || (blinkMode && (text.attribute & blinkAttributeBit) != 0);
            drawCell(cell, geometry.width, row, column, pixels);
        }
    }
    return blinks;
}

}  // namespace pc

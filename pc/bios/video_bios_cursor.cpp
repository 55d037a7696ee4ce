#include "pc/bios/video_bios.h"
#include "pc/bios/video_modes.h"
#include "pc/machine.h"
#include "pc/vga/vga_crtc.h"

namespace pc {

namespace {

constexpr std::uint8_t cursorOffBit = 0x20;  // Cursor Start bit 5
constexpr std::uint8_t cursorLineMask = 0x1F;
constexpr int cgaCellLines = 8;

struct CursorLines {
    std::uint8_t start = 0;
    std::uint8_t end = 0;
};

// Cursor emulation: programs give the cursor lines of the CGA's 8-line cell, and the BIOS moves
// them onto the real cell, keeping the underline just above the cell's last line, where the
// VGA draws it (06h-07h becomes 0Dh-0Eh in a 16-line cell). Other values pass unchanged.
CursorLines emulatedCursor(CursorLines lines, int cellLines) {
    if (cellLines <= cgaCellLines || lines.start >= cgaCellLines || lines.end >= cgaCellLines) {
        return lines;
    }
    const auto scaled = [cellLines](int line) { return (line + 1) * cellLines / cgaCellLines - 1; };
    const int start = lines.start == 0 ? 0 : scaled(lines.start);
    const int end = lines.end == cgaCellLines - 1 ? cellLines - 2 : scaled(lines.end);
    return CursorLines{static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(end)};
}

}  // namespace

void VideoBios::writeCrtc(std::uint8_t index, std::uint8_t value) {
    machine_.outw(crtcBase(), static_cast<std::uint16_t>((value << 8) | index));
}

// Function 01h: CH the start line (bit 5 hides the cursor), CL the end line.
void VideoBios::setCursorShape(std::uint16_t shape) {
    dataArea_.setWord(bda::cursorShape, shape);
    const VideoMode* mode = currentMode();
    if (mode == nullptr || !mode->text()) return;
    const CursorLines given{Registers::high(shape), Registers::low(shape)};
    if (given.start & cursorOffBit) {
        writeCrtc(CrtController::cursorStartIndex, cursorOffBit | (given.start & cursorLineMask));
        return;
    }
    const CursorLines lines =
        emulatedCursor(CursorLines{static_cast<std::uint8_t>(given.start & cursorLineMask),
                                   static_cast<std::uint8_t>(given.end & cursorLineMask)},
                       dataArea_.word(bda::characterHeight));
    writeCrtc(CrtController::cursorStartIndex, lines.start);
    writeCrtc(CrtController::cursorEndIndex, lines.end);
}

// Function 02h. The hardware cursor follows only the page that shows.
void VideoBios::setCursorPosition(std::uint8_t page, CellPosition position) {
    if (page >= bda::cursorPositionCount) return;
    dataArea_.setWord(static_cast<std::uint16_t>(bda::cursorPositions + 2 * page),
                      static_cast<std::uint16_t>((position.row << 8) | position.column));
    const VideoMode* mode = currentMode();
    if (mode == nullptr || !mode->text() || page != dataArea_.byte(bda::activePage)) return;
    const unsigned location = dataArea_.word(bda::pageStart) / 2u +
                              position.row * dataArea_.word(bda::screenColumns) + position.column;
    writeCrtc(CrtController::cursorLocationHighIndex, static_cast<std::uint8_t>(location >> 8));
    writeCrtc(CrtController::cursorLocationLowIndex, static_cast<std::uint8_t>(location));
}

CellPosition VideoBios::cursorPosition(std::uint8_t page) const {
    const std::uint16_t word = dataArea_.word(
        static_cast<std::uint16_t>(bda::cursorPositions + 2 * (page % bda::cursorPositionCount)));
    return CellPosition{Registers::high(word), Registers::low(word)};
}

// Function 05h: the CRT controller starts the picture at the page, in character units.
void VideoBios::selectPage(std::uint8_t page) {
    const VideoMode* mode = currentMode();
    if (mode == nullptr || page >= mode->pageCount) return;
    const auto start = static_cast<std::uint16_t>(page * dataArea_.word(bda::pageSize));
    dataArea_.setByte(bda::activePage, page);
    dataArea_.setWord(bda::pageStart, start);
    writeCrtc(CrtController::startAddressHighIndex, static_cast<std::uint8_t>((start / 2) >> 8));
    writeCrtc(CrtController::startAddressLowIndex, static_cast<std::uint8_t>(start / 2));
    setCursorPosition(page, cursorPosition(page));
}

// Function 03h: DH row, DL column of page BH; CX the cursor shape as function 01h took it.
void VideoBios::getCursor(Registers& registers) const {
    const CellPosition position = cursorPosition(registers.bh());
    registers.setDh(position.row);
    registers.setDl(position.column);
    registers.cx = dataArea_.word(bda::cursorShape);
}

// Function 0Fh: AL the mode, with bit 7 set when the last mode set kept memory; AH the columns;
// BH the page shown.
void VideoBios::getMode(Registers& registers) const {
    registers.setAl(static_cast<std::uint8_t>(dataArea_.byte(bda::videoMode) |
                                              (dataArea_.byte(bda::egaMiscInfo) & 0x80)));
    registers.setAh(static_cast<std::uint8_t>(dataArea_.word(bda::screenColumns)));
    registers.setBh(dataArea_.byte(bda::activePage));
}

}  // namespace pc

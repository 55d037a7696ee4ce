#include <algorithm>

#include "pc/bios/video_bios.h"
#include "pc/bios/video_modes.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace pc {

namespace {

constexpr std::uint8_t bell = 0x07;
constexpr std::uint8_t backspace = 0x08;
constexpr std::uint8_t lineFeed = 0x0A;
constexpr std::uint8_t carriageReturn = 0x0D;
constexpr std::uint8_t blank = 0x20;

int windowHeight(CellWindow window) {
    return window.bottomRight.row - window.topLeft.row + 1;
}

}  // namespace

// Rows and columns of the screen, as the data area records them (a row count, not a position).
CellPosition VideoBios::screenSize() const {
    return CellPosition{static_cast<std::uint8_t>(dataArea_.byte(bda::screenRowsLess1) + 1),
                        static_cast<std::uint8_t>(dataArea_.word(bda::screenColumns))};
}

Linear VideoBios::cellAddress(std::uint8_t page, CellPosition position) const {
    const VideoMode* mode = currentMode();
    const unsigned offset = page * dataArea_.word(bda::pageSize) +
                            2u * (position.row * screenSize().column + position.column);
    return linear(mode->segment, static_cast<std::uint16_t>(offset));
}

// Functions 06h and 07h: AL lines (0, or more than the window holds, clears it), BH the fill
// attribute (the colour in the graphics mode), CH/CL the top left and DH/DL the bottom right
// corner, clipped to the screen.
void VideoBios::scroll(Registers& registers, ScrollDirection direction) {
    const VideoMode* mode = currentMode();
    if (mode == nullptr) return;
    const CellPosition size = screenSize();
    const CellWindow window{CellPosition{registers.ch(), registers.cl()},
                            CellPosition{std::min<std::uint8_t>(registers.dh(), size.row - 1),
                                         std::min<std::uint8_t>(registers.dl(), size.column - 1)}};
    if (window.topLeft.row > window.bottomRight.row ||
        window.topLeft.column > window.bottomRight.column) {
        return;
    }
    int lines = registers.al();
    if (lines == 0 || lines > windowHeight(window)) lines = windowHeight(window);
    if (mode->text()) {
        scrollText(window, direction, lines, registers.bh());
    } else {
        scrollPixels(window, direction, lines, registers.bh());
    }
}

// Scrolls the window of the page shown; the rows that come free take blanks in the attribute.
void VideoBios::scrollText(CellWindow window, ScrollDirection direction, int lines,
                           std::uint8_t attribute) {
    const int top = window.topLeft.row;
    const int bottom = window.bottomRight.row;
    if (direction == ScrollDirection::up) {
        for (int row = top; row <= bottom; ++row) {
            if (row + lines <= bottom) {
                copyTextRow(row + lines, row, window);
            } else {
                blankTextRow(row, window, attribute);
            }
        }
        return;
    }
    for (int row = bottom; row >= top; --row) {
        if (row - lines >= top) {
            copyTextRow(row - lines, row, window);
        } else {
            blankTextRow(row, window, attribute);
        }
    }
}

void VideoBios::copyTextRow(int from, int to, CellWindow window) {
    MemoryBus& memory = machine_.memory();
    const std::uint8_t page = dataArea_.byte(bda::activePage);
    for (int column = window.topLeft.column; column <= window.bottomRight.column; ++column) {
        const auto c = static_cast<std::uint8_t>(column);
        const std::uint16_t cell =
            memory.read16(cellAddress(page, CellPosition{static_cast<std::uint8_t>(from), c}));
        memory.write16(cellAddress(page, CellPosition{static_cast<std::uint8_t>(to), c}), cell);
    }
}

void VideoBios::blankTextRow(int row, CellWindow window, std::uint8_t attribute) {
    MemoryBus& memory = machine_.memory();
    const std::uint8_t page = dataArea_.byte(bda::activePage);
    const auto cell = static_cast<std::uint16_t>((attribute << 8) | blank);
    for (int column = window.topLeft.column; column <= window.bottomRight.column; ++column) {
        memory.write16(cellAddress(page, CellPosition{static_cast<std::uint8_t>(row),
                                                      static_cast<std::uint8_t>(column)}),
                       cell);
    }
}

// Function 08h: AL the character and AH the attribute at the cursor of page BH. In the
// graphics mode the character is recognised from the dots against the graphics font.
void VideoBios::readCharacter(Registers& registers) {
    const VideoMode* mode = currentMode();
    if (mode == nullptr) return;
    const CellPosition position = cursorPosition(registers.bh());
    if (!mode->text()) {
        registers.ax = readGlyph(position);
        return;
    }
    registers.ax = machine_.memory().read16(cellAddress(registers.bh(), position));
}

// Functions 09h and 0Ah: CX copies of AL from the cursor of page BH on, in attribute (or, in
// the graphics mode, colour) BL; the cursor stays where it is and the copies stop at the end
// of the screen.
void VideoBios::writeCharacters(Registers& registers, AttributeWrite attributes) {
    const VideoMode* mode = currentMode();
    if (mode == nullptr) return;
    const CellPosition size = screenSize();
    const CellPosition start = cursorPosition(registers.bh());
    const int first = start.row * size.column + start.column;
    const int last = std::min(first + registers.cx, size.row * size.column);
    for (int cell = first; cell < last; ++cell) {
        const CellPosition position{static_cast<std::uint8_t>(cell / size.column),
                                    static_cast<std::uint8_t>(cell % size.column)};
        if (!mode->text()) {
            drawGlyph(position, registers.al(), registers.bl());
            continue;
        }
        const Linear address = cellAddress(registers.bh(), position);
        machine_.memory().write8(address, registers.al());
        if (attributes == AttributeWrite::write)
            machine_.memory().write8(address + 1, registers.bl());
    }
}

// Function 0Eh: AL at the cursor of the page shown, which moves on; carriage return, line
// feed and backspace move the cursor, the bell is silent. Text keeps the cell's attribute; the
// graphics mode draws in colour BL. A line feed on the last row scrolls the screen up.
void VideoBios::teletype(Registers& registers) {
    const VideoMode* mode = currentMode();
    if (mode == nullptr) return;
    const std::uint8_t page = dataArea_.byte(bda::activePage);
    CellPosition position = cursorPosition(page);
    switch (registers.al()) {
        case bell:
            return;
        case backspace:
            if (position.column > 0) --position.column;
            break;
        case lineFeed:
            newLine(position);
            break;
        case carriageReturn:
            position.column = 0;
            break;
        default:
            if (mode->text()) {
                machine_.memory().write8(cellAddress(page, position), registers.al());
            } else {
                drawGlyph(position, registers.al(), registers.bl());
            }
            if (++position.column >= screenSize().column) {
                if (!mode->text()) graphicsText_.runOn(position.row);
                position.column = 0;
                newLine(position);
            }
            break;
    }
    setCursorPosition(page, position);
}

// Down one row, or, on the last row, the whole screen up one: text modes fill the new row with
// the attribute of the cell at the cursor, the graphics mode with colour 0.
void VideoBios::newLine(CellPosition& position) {
    const CellPosition size = screenSize();
    if (position.row + 1 < size.row) {
        ++position.row;
        return;
    }
    const CellWindow screen{CellPosition{0, 0},
                            CellPosition{static_cast<std::uint8_t>(size.row - 1),
                                         static_cast<std::uint8_t>(size.column - 1)}};
    if (currentMode()->text()) {
        const std::uint8_t page = dataArea_.byte(bda::activePage);
        const std::uint8_t attribute = machine_.memory().read8(cellAddress(page, position) + 1);
        scrollText(screen, ScrollDirection::up, 1, attribute);
    } else {
        scrollPixels(screen, ScrollDirection::up, 1, 0);
    }
}

}  // namespace pc

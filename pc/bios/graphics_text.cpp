/*
 * Keeps a grid of character codes beside the dots of a graphics mode, so that text can be read
 * back without recognising glyphs. Each mode set first moves the grid aside through leave() and
 * then sets the new size, which bounds put, runOn and scroll; at size 0, in a text mode, those
 * three change nothing. Readers get copies. Since bytes are loaded one at a time with no lock, a
 * copy made during a scroll can mix old and new rows.
 */
#include "pc/bios/graphics_text.h"

#include <algorithm>

#include "pc/relaxed_byte.h"

namespace pc {

// Copies the whole arrays, not just the grid in use, so no code from an earlier, larger grid
// survives. After a text mode the size copied is 0 by 0, which makes leftBehind() empty.
void GraphicsText::leave() {
    const std::uint8_t rows = loadRelaxed(shown_.rows);
    const std::uint8_t columns = loadRelaxed(shown_.columns);
    for (std::size_t i = 0; i < shown_.codes.size(); ++i) {
        storeRelaxed(leftBehind_.codes[i], loadRelaxed(shown_.codes[i]));
        storeRelaxed(shown_.codes[i], 0);
    }
    for (std::size_t row = 0; row < shown_.runsOn.size(); ++row) {
        storeRelaxed(leftBehind_.runsOn[row], loadRelaxed(shown_.runsOn[row]));
        storeRelaxed(shown_.runsOn[row], 0);
    }
    storeRelaxed(leftBehind_.rows, rows);
    storeRelaxed(leftBehind_.columns, columns);
}

void GraphicsText::graphicsModeSet(CellPosition size) {
    leave();
    // The limits keep row * maxColumns + column inside the array: the last cell, row 24 and column
    // 39, is index 999.
    storeRelaxed(shown_.rows, std::min<std::uint8_t>(size.row, maxRows));
    storeRelaxed(shown_.columns, std::min<std::uint8_t>(size.column, maxColumns));
}

void GraphicsText::textModeSet() {
    leave();
    storeRelaxed(shown_.rows, 0);
    storeRelaxed(shown_.columns, 0);
}

void GraphicsText::put(CellPosition position, std::uint8_t value) {
    if (position.row >= loadRelaxed(shown_.rows) || position.column >= loadRelaxed(shown_.columns))
        return;
    storeRelaxed(code(position.row, position.column), value);
}

void GraphicsText::runOn(std::uint8_t row) {
    if (row < loadRelaxed(shown_.rows)) storeRelaxed(shown_.runsOn[row], 1);
}

// A row that comes from outside the window is a blank one.
void GraphicsText::moveRow(int from, int to, CellWindow window) {
    // For a row outside the window nothing is read, so from may be negative or past the grid.
    const bool inside = from >= window.topLeft.row && from <= window.bottomRight.row;
    for (int column = window.topLeft.column; column <= window.bottomRight.column; ++column) {
        storeRelaxed(code(to, column), inside ? loadRelaxed(code(from, column)) : 0);
    }
    const bool wholeWidth =
        window.topLeft.column == 0 && window.bottomRight.column + 1 >= loadRelaxed(shown_.columns);
    storeRelaxed(
        shown_.runsOn[static_cast<std::size_t>(to)],
        wholeWidth && inside ? loadRelaxed(shown_.runsOn[static_cast<std::size_t>(from)]) : 0);
}

void GraphicsText::scroll(CellWindow window, ScrollDirection direction, int lines) {
    const int rows = loadRelaxed(shown_.rows);
    const int columns = loadRelaxed(shown_.columns);
    // A window reaching past the grid is ignored whole, not clipped.
    if (window.bottomRight.row >= rows || window.bottomRight.column >= columns) return;
    const int top = window.topLeft.row;
    const int bottom = window.bottomRight.row;
    if (direction == ScrollDirection::up) {
        for (int row = top; row <= bottom; ++row) moveRow(row + lines, row, window);
    } else {
        for (int row = bottom; row >= top; --row) moveRow(row - lines, row, window);
    }
}

CharacterRows GraphicsText::copy(Screen& bytes) {
    CharacterRows rows;
    // The size is read once, so codes holds exactly columns codes a row even if a mode set comes
    // meanwhile.
    rows.columns = loadRelaxed(bytes.columns);
    const int count = loadRelaxed(bytes.rows);
    for (int row = 0; row < count; ++row) {
        for (int column = 0; column < rows.columns; ++column) {
            // Stored rows are always maxColumns apart; the copy packs them to the grid's own
            // width.
            rows.codes.push_back(
                loadRelaxed(bytes.codes[static_cast<std::size_t>(row * maxColumns + column)]));
        }
        rows.runsOn.push_back(loadRelaxed(bytes.runsOn[static_cast<std::size_t>(row)]) != 0);
    }
    return rows;
}

CharacterRows GraphicsText::shown() const {
    return copy(shown_);
}

CharacterRows GraphicsText::leftBehind() const {
    return copy(leftBehind_);
}

}  // namespace pc

#include <array>

#include "pc/bios/video_bios.h"
#include "pc/bios/video_modes.h"
#include "pc/bios/video_rom.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace pc {

namespace {

// The 256-colour mode's character cells: 8 × 8 dots, one byte a dot, rows of 320 bytes.
constexpr int cellDots = 8;
constexpr Linear graphicsWindow = MemoryBus::graphicsWindow;

using GlyphRows = std::array<std::uint8_t, cellDots>;

// The glyph of a character in the table that vector 43h points at, where programs may have
// put a font of their own.
GlyphRows graphicsGlyph(const MemoryBus& memory, std::uint8_t code) {
    const Linear vector = vectorTable::at(vectorTable::graphicsFont);
    const Linear table = linear(memory.read16(vector + 2), memory.read16(vector));
    GlyphRows rows{};
    for (int row = 0; row < cellDots; ++row) {
        rows[row] = memory.read8(table + static_cast<Linear>(code * cellDots + row));
    }
    return rows;
}

}  // namespace

// Draws a character cell as the BIOS does in the 256-colour mode: the glyph's dots in the
// colour, the rest of the cell in colour 0. The character is noted beside the dots, so that
// what was written there can still be read once a mode set has cleared them.
void VideoBios::drawGlyph(CellPosition position, std::uint8_t code, std::uint8_t colour) {
    MemoryBus& memory = machine_.memory();
    const GlyphRows glyph = graphicsGlyph(memory, code);
    const int rowBytes = screenSize().column * cellDots;
    const int x0 = position.column * cellDots;
    const int y0 = position.row * cellDots;
    for (int row = 0; row < cellDots; ++row) {
        const Linear line = graphicsWindow + static_cast<Linear>((y0 + row) * rowBytes + x0);
        for (int dot = 0; dot < cellDots; ++dot) {
            const bool set = (glyph[row] << dot) & 0x80;
            memory.write8(line + static_cast<Linear>(dot), set ? colour : 0);
        }
    }
    graphicsText_.put(position, code);
}

// The character whose glyph matches the cell's dots (any colour but 0 is a dot), or 0.
std::uint8_t VideoBios::readGlyph(CellPosition position) const {
    const MemoryBus& memory = machine_.memory();
    const int rowBytes = screenSize().column * cellDots;
    GlyphRows cell{};
    for (int row = 0; row < cellDots; ++row) {
        const Linear line =
            graphicsWindow + static_cast<Linear>((position.row * cellDots + row) * rowBytes +
                                                 position.column * cellDots);
        for (int dot = 0; dot < cellDots; ++dot) {
            if (memory.read8(line + static_cast<Linear>(dot)) != 0) cell[row] |= 0x80 >> dot;
        }
    }
    for (int code = 0; code < 256; ++code) {
        if (graphicsGlyph(memory, static_cast<std::uint8_t>(code)) == cell) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return 0;
}

// Scrolls a window of character cells by whole character rows through the graphics window;
// the rows that come free take the colour.
void VideoBios::scrollPixels(CellWindow window, ScrollDirection direction, int lines,
                             std::uint8_t colour) {
    MemoryBus& memory = machine_.memory();
    const int rowBytes = screenSize().column * cellDots;
    const int top = window.topLeft.row * cellDots;
    const int bottom = (window.bottomRight.row + 1) * cellDots - 1;
    const int left = window.topLeft.column * cellDots;
    const int width = (window.bottomRight.column - window.topLeft.column + 1) * cellDots;
    const int shift = lines * cellDots;
    const auto pixel = [&](int y, int x) {
        return graphicsWindow + static_cast<Linear>(y * rowBytes + left + x);
    };
    const auto moveRow = [&](int to, int from) {
        for (int x = 0; x < width; ++x) {
            const bool inside = from >= top && from <= bottom;
            memory.write8(pixel(to, x), inside ? memory.read8(pixel(from, x)) : colour);
        }
    };
    if (direction == ScrollDirection::up) {
        for (int y = top; y <= bottom; ++y) moveRow(y, y + shift);
    } else {
        for (int y = bottom; y >= top; --y) moveRow(y, y - shift);
    }
    graphicsText_.scroll(window, direction, lines);
}

}  // namespace pc

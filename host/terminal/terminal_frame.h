#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/terminal/terminal_device.h"
#include "pc/machine.h"
#include "pc/vga/scanout.h"

namespace host {

// A colour as the terminal is told it: a colour of its own (24-bit, or the nearest of xterm's
// 256), or an entry of the terminal's palette, which then holds the DAC's colours.
struct TerminalColour {
    enum class Kind : std::uint8_t { rgb, paletteEntry };
    Kind kind = Kind::rgb;
    pc::Rgb rgb;
    std::uint8_t entry = 0;

    constexpr TerminalColour() = default;
    // A colour of its own. Implicit, since that is what most cells have.
    constexpr TerminalColour(pc::Rgb colour) : rgb(colour) {}
    static constexpr TerminalColour ofEntry(std::uint8_t index) {
        TerminalColour colour;
        colour.kind = Kind::paletteEntry;
        colour.entry = index;
        return colour;
    }
    friend bool operator==(const TerminalColour&, const TerminalColour&) = default;
};

// One character cell of the terminal: a code of the PC character set and its two colours.
struct TerminalCell {
    std::uint8_t character = ' ';
    TerminalColour foreground;
    TerminalColour background;
    friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// How a 256-colour picture is drawn: every pixel in its DAC colour, or every pixel as its DAC
// entry, with the terminal's palette made to hold the DAC's colours.
enum class PictureColours { direct, paletteEntries };

// What the terminal should show, a cell for every cell of it, row after row.
struct TerminalFrame {
    TerminalSize size;
    std::vector<TerminalCell> cells;
    // A picture drawn in palette entries: the colours the terminal's palette is to hold.
    std::optional<std::array<pc::Rgb, 256>> palette;

    TerminalCell& at(int column, int row) { return cells[indexOf(column, row)]; }
    const TerminalCell& at(int column, int row) const { return cells[indexOf(column, row)]; }
    std::size_t indexOf(int column, int row) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(size.columns) +
               static_cast<std::size_t>(column);
    }
};

// The part of the terminal that a picture of the PC monitor's 4:3 shape fills, with each cell
// two square pixels high (half blocks), centred.
struct CellArea {
    int left = 0;
    int top = 0;
    int columns = 0;
    int rows = 0;
    friend bool operator==(const CellArea&, const CellArea&) = default;
};
CellArea fourByThreeArea(TerminalSize size);

// The screen of the machine as the terminal shows it: a text mode cell for cell in its colours
// (centred, cut off where the terminal is smaller), a 256-colour mode as half-block cells
// scaled to fourByThreeArea by nearest sampling, in its colours or its palette entries; black
// around it.
TerminalFrame composeFrame(const pc::Machine& machine, TerminalSize size, pc::BlinkPhase phase,
                           PictureColours colours = PictureColours::direct);

// The parts of composeFrame. The text cells and the half blocks are drawn into a frame of
// blank cells; the half blocks in palette entries, which resolveEntries turns into the colours
// of the palette.
void drawTextCells(const pc::Vga& vga, std::span<const pc::TextCell> cells, int columns,
                   pc::BlinkPhase phase, TerminalFrame& frame);
void drawHalfBlocks(std::span<const std::uint8_t> pixels, int width, int height,
                    TerminalFrame& frame);
void resolveEntries(const std::array<pc::Rgb, 256>& palette, TerminalFrame& frame);

}  // namespace host

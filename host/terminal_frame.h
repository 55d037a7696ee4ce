#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "host/terminal_device.h"
#include "pc/machine.h"
#include "pc/scanout.h"

namespace host {

// One character cell of the terminal: a code of the PC character set and its two colours.
struct TerminalCell {
    std::uint8_t character = ' ';
    pc::Rgb foreground;
    pc::Rgb background;
    friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// What the terminal should show, a cell for every cell of it, row after row.
struct TerminalFrame {
    TerminalSize size;
    std::vector<TerminalCell> cells;

    TerminalCell& at(int column, int row) {
        return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(size.columns) +
                     static_cast<std::size_t>(column)];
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
// scaled to fourByThreeArea by nearest sampling; black around it.
TerminalFrame composeFrame(const pc::Machine& machine, TerminalSize size, pc::BlinkPhase phase);

// The two halves of composeFrame, for a frame of black cells.
void drawTextCells(const pc::Vga& vga, std::span<const pc::TextCell> cells, int columns,
                   pc::BlinkPhase phase, TerminalFrame& frame);
void drawHalfBlocks(std::span<const std::uint8_t> pixels, int width, int height,
                    const std::array<pc::Rgb, 256>& palette, TerminalFrame& frame);

}  // namespace host

/*
 * Turns what the emulated machine shows into a grid of coloured terminal cells. composeFrame reads
 * the scanout geometry once, fills a frame with blank cells, and sends the screen down one of two
 * paths: text cells copied one for one, or 256-colour pixels scaled into half blocks. The drawing
 * functions overwrite only the cells they cover, so the frame must already have its size and all
 * its cells. Half blocks are drawn as palette entry numbers, which are then either resolved to
 * colours or sent along with a palette.
 */
#include "host/terminal/terminal_frame.h"

#include <algorithm>

#include "pc/memory_bus.h"
#include "pc/vga/vga.h"

namespace host {

namespace {

// The upper half block: its foreground is the upper pixel, its background the lower.
constexpr std::uint8_t upperHalfBlock = 0xDF;

// The size must not be negative: the casts would turn it into a huge cell count.
TerminalFrame blankFrame(TerminalSize size, TerminalCell blank = {}) {
    TerminalFrame frame;
    frame.size = size;
    frame.cells.assign(static_cast<std::size_t>(size.columns) * static_cast<std::size_t>(size.rows),
                       blank);
    return frame;
}

}  // namespace

// An 80 x 24 terminal is limited by its height: min(80, 64) gives 64 x 24 cells at left 8. At 80 x
// 50 the width limits it: 80 x 30 at top 10.
CellArea fourByThreeArea(TerminalSize size) {
    // Width 4 to height 3 in square pixels, two of them to a cell's height.
    const int columns = std::min(size.columns, size.rows * 8 / 3);
    // At least one row, even where 2 columns give 2 * 3 / 8 = 0. The inner max keeps the upper
    // bound from falling below the lower, which std::clamp does not allow.
    const int rows = std::clamp(columns * 3 / 8, 1, std::max(size.rows, 1));
    return CellArea{(size.columns - columns) / 2, (size.rows - rows) / 2, columns, rows};
}

void drawTextCells(const pc::Vga& vga, std::span<const pc::TextCell> cells, int columns,
                   pc::BlinkPhase phase, TerminalFrame& frame) {
    if (columns <= 0) return;
    // Rounding down drops an incomplete last row, so the index below stays inside cells.
    const int rows = static_cast<int>(cells.size()) / columns;
    // On a narrower terminal the difference is negative and becomes 0, so the right side is what
    // gets cut off.
    const int left = std::max(0, (frame.size.columns - columns) / 2);
    const int top = std::max(0, (frame.size.rows - rows) / 2);
    const int shownColumns = std::min(columns, frame.size.columns);
    const int shownRows = std::min(rows, frame.size.rows);
    for (int row = 0; row < shownRows; ++row) {
        for (int column = 0; column < shownColumns; ++column) {
            const pc::TextCell cell = cells[static_cast<std::size_t>(row * columns + column)];
            const pc::CellColours colours = pc::cellColours(vga, cell.attribute, phase);
            frame.at(left + column, top + row) =
                TerminalCell{cell.character, colours.foreground, colours.background};
        }
    }
}

void drawHalfBlocks(std::span<const std::uint8_t> pixels, int width, int height,
                    TerminalFrame& frame) {
    const CellArea area = fourByThreeArea(frame.size);
    // area.columns is a divisor below; area.rows is at least 1, so pixelRows needs no check.
    if (width <= 0 || height <= 0 || area.columns <= 0) return;
    const int pixelRows = 2 * area.rows;
    const auto pixel = [&](int x, int y) {
        // x stays below area.columns, so the result stays below width: 320 pixels over 64 columns
        // put column 63 at pixel 315.
        const int sourceX = x * width / area.columns;
        const int sourceY = y * height / pixelRows;
        return TerminalColour::ofEntry(pixels[static_cast<std::size_t>(sourceY * width + sourceX)]);
    };
    for (int row = 0; row < area.rows; ++row) {
        for (int column = 0; column < area.columns; ++column) {
            frame.at(area.left + column, area.top + row) =
                TerminalCell{upperHalfBlock, pixel(column, 2 * row), pixel(column, 2 * row + 1)};
        }
    }
}

void resolveEntries(const std::array<pc::Rgb, 256>& palette, TerminalFrame& frame) {
    const auto resolve = [&palette](TerminalColour& colour) {
        // The assignment builds a new colour of kind rgb, so resolving a frame twice changes
        // nothing more.
        if (colour.kind == TerminalColour::Kind::paletteEntry) colour = palette[colour.entry];
    };
    for (TerminalCell& cell : frame.cells) {
        resolve(cell.foreground);
        resolve(cell.background);
    }
}

TerminalFrame composeFrame(const pc::Machine& machine, TerminalSize size, pc::BlinkPhase phase,
                           PictureColours colours) {
    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    const auto count =
        static_cast<std::size_t>(geometry.width) * static_cast<std::size_t>(geometry.height);
    if (geometry.kind == pc::ScanoutKind::text) {
        TerminalFrame frame = blankFrame(size);
        std::vector<pc::TextCell> cells(static_cast<std::size_t>(geometry.columns) *
                                        static_cast<std::size_t>(geometry.rows));
        pc::scanTextCells(machine.memory(), geometry, cells);
        drawTextCells(machine.vga(), cells, geometry.columns, phase, frame);
        return frame;
    }
    // Other modes, and pictures without pixels, give a blank frame that carries no palette.
    if (geometry.kind != pc::ScanoutKind::graphics256 || count == 0) return blankFrame(size);
    std::vector<std::uint8_t> pixels(count);
    pc::scanIndexed(machine.vga(), geometry, pixels);
    if (colours == PictureColours::direct) {
        TerminalFrame frame = blankFrame(size);
        drawHalfBlocks(pixels, geometry.width, geometry.height, frame);
        resolveEntries(pc::shownPalette(machine.vga().dac()), frame);
        return frame;
    }
    // Once the terminal's palette holds the DAC's colours, none of its entries is sure to be
    // black: around the picture it shows the VGA's border, the DAC entry that the Overscan
    // Colour register (Attribute Controller index 11h) names, black as the BIOS leaves it.
    const TerminalColour border = TerminalColour::ofEntry(
        machine.vga().attribute().get(pc::AttributeController::overscanColourIndex));
    TerminalFrame frame = blankFrame(size, TerminalCell{' ', border, border});
    drawHalfBlocks(pixels, geometry.width, geometry.height, frame);
    // The cells hold only entry numbers, so the colours must travel with the frame.
    frame.palette = pc::shownPalette(machine.vga().dac());
    return frame;
}

}  // namespace host

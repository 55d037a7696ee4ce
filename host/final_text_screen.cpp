#include "host/final_text_screen.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "host/cp437_text.h"
#include "pc/bios/video_bios.h"
#include "pc/memory_bus.h"
#include "pc/vga/scanout.h"
#include "pc/vga/vga.h"

namespace host {

namespace {

// A row of PC character codes, as the screen holds them.
using CodeRow = std::vector<std::uint8_t>;

bool isBlank(std::uint8_t code) {
    return code == ' ' || code == 0;
}

bool isBlankRow(const CodeRow& row) {
    return std::all_of(row.begin(), row.end(), isBlank);
}

// The rows from the first one that is not blank to the last, each up to its last character
// that is not blank, in UTF-8 and ending in a line feed.
std::string printedRows(const std::vector<CodeRow>& rows) {
    const auto first = std::find_if_not(rows.begin(), rows.end(), isBlankRow);
    const auto last = std::find_if_not(rows.rbegin(), rows.rend(), isBlankRow).base();
    std::string text;
    for (auto row = first; row < last; ++row) {
        auto end = row->end();
        while (end != row->begin() && isBlank(*(end - 1))) --end;
        for (auto code = row->begin(); code != end; ++code) appendCp437AsUtf8(text, *code);
        text += '\n';
    }
    return text;
}

std::vector<CodeRow> textRows(const pc::Machine& machine, const pc::ScanoutGeometry& geometry) {
    const auto columns = static_cast<std::size_t>(geometry.columns);
    std::vector<pc::TextCell> cells(columns * static_cast<std::size_t>(geometry.rows));
    pc::scanTextCells(machine.memory(), geometry, cells);
    std::vector<CodeRow> rows;
    for (std::size_t first = 0; first < cells.size(); first += columns) {
        CodeRow& row = rows.emplace_back();
        for (std::size_t cell = first; cell < first + columns; ++cell) {
            row.push_back(cells[cell].character);
        }
    }
    return rows;
}

// A line that the teletype ran on past the screen's edge is one line again, as it was written.
std::vector<CodeRow> graphicsRows(const pc::CharacterRows& characters) {
    std::vector<CodeRow> rows;
    bool continuing = false;
    for (int row = 0; row < characters.rows(); ++row) {
        if (!continuing) rows.emplace_back();
        const auto first = characters.codes.begin() + row * characters.columns;
        rows.back().insert(rows.back().end(), first, first + characters.columns);
        continuing = characters.runsOn[static_cast<std::size_t>(row)];
    }
    return rows;
}

}  // namespace

std::string finalTextScreen(const pc::Machine& machine) {
    const pc::GraphicsText& graphicsText = machine.video().graphicsText();
    std::string screen = printedRows(graphicsRows(graphicsText.leftBehind()));
    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    if (geometry.kind == pc::ScanoutKind::text && geometry.columns > 0) {
        return screen + printedRows(textRows(machine, geometry));
    }
    return screen + printedRows(graphicsRows(graphicsText.shown()));
}

void printFinalTextScreen(const pc::Machine& machine, int fd) {
    printOnTerminal(fd, finalTextScreen(machine));
}

void printOnTerminal(int fd, std::string_view text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(fd, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        // A terminal that has gone away takes nothing more; there is no one left to tell.
        if (count <= 0) return;
        written += static_cast<std::size_t>(count);
    }
}

}  // namespace host

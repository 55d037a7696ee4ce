#include "host/final_text_screen.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "host/cp437_text.h"
#include "pc/vga/scanout.h"

namespace host {

namespace {

bool isBlank(pc::TextCell cell) {
    return cell.character == ' ' || cell.character == 0;
}

// The row's characters up to its last one that is not blank.
std::string trimmedRow(const std::vector<pc::TextCell>& cells, int row, int columns) {
    const auto first = cells.begin() + static_cast<std::ptrdiff_t>(row) * columns;
    auto end = first + columns;
    while (end != first && isBlank(*(end - 1))) --end;
    std::string text;
    for (auto cell = first; cell != end; ++cell) appendCp437AsUtf8(text, cell->character);
    return text;
}

}  // namespace

std::string finalTextScreen(const pc::Machine& machine) {
    const pc::ScanoutGeometry geometry = pc::scanoutGeometry(machine.vga());
    if (geometry.kind != pc::ScanoutKind::text || geometry.columns <= 0) return {};
    std::vector<pc::TextCell> cells(static_cast<std::size_t>(geometry.columns) *
                                    static_cast<std::size_t>(geometry.rows));
    pc::scanTextCells(machine.memory(), geometry, cells);
    std::vector<std::string> rows;
    for (int row = 0; row < geometry.rows; ++row) {
        std::string text = trimmedRow(cells, row, geometry.columns);
        if (rows.empty() && text.empty()) continue;
        rows.push_back(std::move(text));
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    std::string screen;
    for (const std::string& row : rows) screen += row + "\n";
    return screen;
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

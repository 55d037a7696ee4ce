#include "host/terminal/terminal_kept_lines.h"

#include <algorithm>

namespace host {

namespace {

// The emulated screen keeps two thirds of the terminal's rows, however narrow it is.
constexpr int rowsPerKeptRow = 3;
constexpr std::string_view saveCursor =
    "\x1b"
    "7";
constexpr std::string_view restoreCursor =
    "\x1b"
    "8";
constexpr std::string_view defaultColours = "\x1b[0m";
// Cleared before the text is written: a row as wide as the terminal leaves the cursor on its
// last cell, which a clear after it would take away.
constexpr std::string_view clearRow = "\x1b[2K";

}  // namespace

std::vector<std::string> wrapAtBlanks(std::string_view text, int columns) {
    std::vector<std::string> rows;
    if (columns <= 0) return rows;
    const auto width = static_cast<std::size_t>(columns);
    while (!text.empty()) {
        if (text.size() <= width) {
            rows.emplace_back(text);
            break;
        }
        // The last blank that leaves the row within its width, if the row has one.
        const std::size_t blank = text.rfind(' ', width);
        const std::size_t end = blank == std::string_view::npos || blank == 0 ? width : blank;
        rows.emplace_back(text.substr(0, end));
        text.remove_prefix(end);
        if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    return rows;
}

std::vector<std::string> KeptLines::rowsOn(TerminalSize size) const {
    const auto room = static_cast<std::size_t>(std::max(size.rows / rowsPerKeptRow, 0));
    std::vector<std::string> rows;
    for (const std::string& line : lines_) {
        for (std::string& row : wrapAtBlanks(line, size.columns)) rows.push_back(std::move(row));
    }
    if (rows.size() > room) rows.resize(room);
    return rows;
}

TerminalSize KeptLines::screenAbove(TerminalSize size) const {
    return TerminalSize{size.columns, size.rows - static_cast<int>(rowsOn(size).size())};
}

std::string KeptLines::bytesOn(TerminalSize size) const {
    const std::vector<std::string> rows = rowsOn(size);
    if (rows.empty()) return {};
    std::string bytes(saveCursor);
    int row = size.rows - static_cast<int>(rows.size());
    for (const std::string& text : rows) {
        bytes += "\x1b[" + std::to_string(++row) + ";1H";
        bytes += defaultColours;
        bytes += clearRow;
        bytes += text;
    }
    bytes += restoreCursor;
    return bytes;
}

}  // namespace host

// The colour text screen: cells stored straight into the text memory, the text area scrolled,
// cleared and the cursor placed through the video BIOS.

#include <algorithm>
#include <string>

#include "console/console.h"
#include "console/console_state.h"
#include "pc/bios/video_functions.h"
#include "pc/machine.h"
#include "pc/memory.h"

namespace console {

namespace {

constexpr int largestForeground = 31;
constexpr int largestBackground = 15;
// Foregrounds 16-31 are the blinking characters of colours 0-15.
constexpr int blinkingForegrounds = 16;
constexpr std::uint8_t blinkBit = 0x80;
constexpr std::uint8_t blank = ' ';
// Status port bit 0: the beam is outside the visible part of the line.
constexpr std::uint8_t displayInactive = 0x01;

void throwIllegalFunctionCall(const Where& where) {
    throw RunTimeError(ErrorNumber::illegalFunctionCall, where);
}

}  // namespace

// A CGA's text memory shows snow when the processor and the beam reach it at once: let the
// retrace that is under way pass, then store at the start of the next one.
void Console::State::waitForHorizontalRetrace() {
    while (machine.inb(statusPort) & displayInactive) {
    }
    while (!(machine.inb(statusPort) & displayInactive)) {
    }
}

// Control codes are stored as the characters of their codes; the viewer never writes them.
void Console::State::storeCells(int cellRow, int cellColumn, std::string_view text) {
    pc::Memory& memory = machine.memory();
    auto offset =
        static_cast<std::uint16_t>(pageOffset + 2 * ((cellRow - 1) * columns + (cellColumn - 1)));
    for (const char character : text) {
        if (adapter == AdapterFamily::cga) waitForHorizontalRetrace();
        memory.write16(
            textSegment, offset,
            static_cast<std::uint16_t>((attribute << 8) | static_cast<std::uint8_t>(character)));
        offset = static_cast<std::uint16_t>(offset + 2);
    }
}

// Rows 1 to H - 1 scroll up by one; the bottom row, outside the text area, stays.
void Console::State::scrollTextArea() {
    pc::Registers scroll;
    scroll.setAh(pc::videoFunctions::scrollUp);
    scroll.setAl(1);
    scroll.setBh(attribute);
    scroll.cx = 0;
    scroll.setDh(static_cast<std::uint8_t>(rows - 2));
    scroll.setDl(static_cast<std::uint8_t>(columns - 1));
    video(scroll);
}

void Console::State::endLine() {
    column = 1;
    if (row >= rows - 1) {
        scrollTextArea();
        row = rows - 1;
    } else {
        ++row;
    }
}

// The hidden hardware cursor follows the write position; a pending wrap keeps it on the last
// column.
void Console::State::placeCursor() {
    pc::Registers cursor;
    cursor.setAh(pc::videoFunctions::setCursorPosition);
    cursor.setBh(startPage);
    cursor.setDh(static_cast<std::uint8_t>(row - 1));
    cursor.setDl(static_cast<std::uint8_t>(std::min(column, columns) - 1));
    video(cursor);
}

// A text that fits what is left of the row is never split; a longer one starts on a row of
// its own unless it starts at column 1 anyway, and wraps onto further rows.
void Console::State::writeText(std::string_view text, LineEnding ending) {
    firstUse();
    const auto room = static_cast<std::size_t>(columns - column + 1);
    if (text.size() > room && column != 1) endLine();
    while (!text.empty()) {
        if (column == columns + 1) endLine();
        const std::size_t piece =
            std::min(text.size(), static_cast<std::size_t>(columns - column + 1));
        storeCells(row, column, text.substr(0, piece));
        column += static_cast<int>(piece);
        text.remove_prefix(piece);
    }
    if (ending == LineEnding::end) endLine();
    placeCursor();
}

void Console::setTextColours(int foreground, int background, const Where& where) {
    state_->firstUse();
    if (foreground < 0 || foreground > largestForeground || background < 0 ||
        background > largestBackground) {
        throwIllegalFunctionCall(where);
    }
    state_->foreground = foreground;
    state_->background = background;
    auto attribute = static_cast<std::uint8_t>((foreground % 16) | ((background % 8) << 4));
    if (foreground >= blinkingForegrounds) attribute |= blinkBit;
    state_->attribute = attribute;
}

// The text area in one BIOS call, then the bottom row, whose function-key line is off.
void Console::clearScreen(const Where&) {
    State& state = *state_;
    state.firstUse();
    pc::Registers clear;
    clear.setAh(pc::videoFunctions::scrollUp);
    clear.setAl(0);  // the whole window
    clear.setBh(state.attribute);
    clear.cx = 0;
    clear.setDh(static_cast<std::uint8_t>(state.rows - 2));
    clear.setDl(static_cast<std::uint8_t>(state.columns - 1));
    state.video(clear);
    state.storeCells(state.rows, 1, std::string(static_cast<std::size_t>(state.columns), blank));
    state.row = 1;
    state.column = 1;
    state.placeCursor();
}

// Row H is accepted: it is where the function-key line would be, and that line is off.
void Console::moveCursor(int row, int column, const Where& where) {
    State& state = *state_;
    state.firstUse();
    if (row < 1 || row > state.rows || column < 1 || column > state.columns) {
        throwIllegalFunctionCall(where);
    }
    state.row = row;
    state.column = column;
    state.placeCursor();
}

void Console::putText(std::string_view text, const Where&) {
    state_->writeText(text, LineEnding::none);
}

void Console::putLine(std::string_view text, const Where&) {
    state_->writeText(text, LineEnding::end);
}

}  // namespace console

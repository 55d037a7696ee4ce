// The colour text screen: cells stored straight into the text memory, the text area scrolled,
// cleared and the cursor placed through the video BIOS.

#include "console/text_screen.h"

#include <algorithm>
#include <string>

#include "console/service_calls.h"
#include "console/text_palette.h"
#include "pc/bios/video_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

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
void TextScreen::waitForHorizontalRetrace() {
    while (machine_.inb(statusPort_) & displayInactive) {
    }
    while (!(machine_.inb(statusPort_) & displayInactive)) {
    }
}

// Control codes are stored as the characters of their codes; the viewer never writes them.
void TextScreen::storeCells(int cellRow, int cellColumn, std::string_view text) {
    pc::MemoryBus& memory = machine_.memory();
    auto offset = static_cast<std::uint16_t>(
        geometry_.pageOffset + 2 * ((cellRow - 1) * geometry_.columns + (cellColumn - 1)));
    for (const char character : text) {
        if (adapter_ == AdapterFamily::cga) waitForHorizontalRetrace();
        memory.write16(
            geometry_.textSegment, offset,
            static_cast<std::uint16_t>((attribute_ << 8) | static_cast<std::uint8_t>(character)));
        offset = static_cast<std::uint16_t>(offset + 2);
    }
}

// Rows 1 to H - 1 scroll up by one; the bottom row, outside the text area, stays.
void TextScreen::scrollTextArea() {
    pc::Registers scroll;
    scroll.setAh(pc::videoFunctions::scrollUp);
    scroll.setAl(1);
    scroll.setBh(attribute_);
    scroll.cx = 0;
    scroll.setDh(static_cast<std::uint8_t>(geometry_.rows - 2));
    scroll.setDl(static_cast<std::uint8_t>(geometry_.columns - 1));
    callVideo(machine_, scroll);
}

void TextScreen::endLine() {
    column_ = 1;
    if (row_ >= geometry_.rows - 1) {
        scrollTextArea();
        row_ = geometry_.rows - 1;
    } else {
        ++row_;
    }
}

// The hidden hardware cursor follows the write position; a pending wrap keeps it on the last
// column.
void TextScreen::placeCursor() {
    pc::Registers cursor;
    cursor.setAh(pc::videoFunctions::setCursorPosition);
    cursor.setBh(startPage_);
    cursor.setDh(static_cast<std::uint8_t>(row_ - 1));
    cursor.setDl(static_cast<std::uint8_t>(std::min(column_, geometry_.columns) - 1));
    callVideo(machine_, cursor);
}

// A text that fits what is left of the row is never split; a longer one starts on a row of
// its own unless it starts at column 1 anyway, and wraps onto further rows.
void TextScreen::write(std::string_view text, LineEnding ending) {
    const auto room = static_cast<std::size_t>(geometry_.columns - column_ + 1);
    if (text.size() > room && column_ != 1) endLine();
    while (!text.empty()) {
        if (column_ == geometry_.columns + 1) endLine();
        const std::size_t piece =
            std::min(text.size(), static_cast<std::size_t>(geometry_.columns - column_ + 1));
        storeCells(row_, column_, text.substr(0, piece));
        column_ += static_cast<int>(piece);
        text.remove_prefix(piece);
    }
    if (ending == LineEnding::end) endLine();
    placeCursor();
}

void TextScreen::setColours(int foreground, int background, const Where& where) {
    if (foreground < 0 || foreground > largestForeground || background < 0 ||
        background > largestBackground) {
        throwIllegalFunctionCall(where);
    }
    auto attribute = static_cast<std::uint8_t>((foreground % 16) | ((background % 8) << 4));
    if (foreground >= blinkingForegrounds) attribute |= blinkBit;
    attribute_ = attribute;
}

// The text area in one BIOS call, then the bottom row, whose function-key line is off.
void TextScreen::clear() {
    pc::Registers clear;
    clear.setAh(pc::videoFunctions::scrollUp);
    clear.setAl(0);  // the whole window
    clear.setBh(attribute_);
    clear.cx = 0;
    clear.setDh(static_cast<std::uint8_t>(geometry_.rows - 2));
    clear.setDl(static_cast<std::uint8_t>(geometry_.columns - 1));
    callVideo(machine_, clear);
    storeCells(geometry_.rows, 1, std::string(static_cast<std::size_t>(geometry_.columns), blank));
    row_ = 1;
    column_ = 1;
    placeCursor();
}

// Row H is accepted: it is where the function-key line would be, and that line is off.
void TextScreen::moveCursor(int row, int column, const Where& where) {
    if (row < 1 || row > geometry_.rows || column < 1 || column > geometry_.columns) {
        throwIllegalFunctionCall(where);
    }
    row_ = row;
    column_ = column;
    placeCursor();
}

void TextScreen::resetPalette() {
    loadTextPalette(machine_, adapter_);
}

}  // namespace console

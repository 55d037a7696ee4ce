#include <string_view>

#include "display/tall_display.h"
#include "display/tall_pixels.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/video_rom.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

// Text on the 360×480 screen through a teletype of our own: the BIOS teletype knows only the
// chained 320×200 layout. Glyphs come from the graphics character table behind vector 43h and
// go to the BIOS cursor of page 0, so that the position survives between calls as it would
// with the BIOS's own output.

namespace display {

namespace {

constexpr int glyphWidthPixels = 8;
constexpr int textColumns = TallDisplay::widthPixels / glyphWidthPixels;  // 45
constexpr int tabStopColumns = 8;

constexpr std::uint8_t backspace = 0x08;
constexpr std::uint8_t tab = 0x09;
constexpr std::uint8_t lineFeed = 0x0A;
constexpr std::uint8_t formFeed = 0x0C;
constexpr std::uint8_t carriageReturn = 0x0D;

int textRows(int characterHeight) {
    return TallDisplay::heightPixels / characterHeight;
}

}  // namespace

void TallDisplay::writeText(std::string_view text) {
    for (const char character : text) teletype(static_cast<std::uint8_t>(character));
}

void TallDisplay::writeTextLine(std::string_view text) {
    writeText(text);
    teletype(carriageReturn);
    teletype(lineFeed);
}

// A form feed runs the whole mode sequence: the screen is cleared and the mode set puts the
// cursor at the top left. A tab moves to the next multiple of eight columns, or to the start
// of the next line when no tab stop is left on this one.
void TallDisplay::teletype(std::uint8_t code) {
    if (code == formFeed) {
        runModeSequence();
        return;
    }
    const int height = characterHeight();
    TextPosition position = cursor();
    switch (code) {
        case carriageReturn:
            position.column = 0;
            break;
        case lineFeed:
            newLine(position, height);
            break;
        case backspace:
            if (position.column > 0) --position.column;
            break;
        case tab:
            position.column = (position.column / tabStopColumns + 1) * tabStopColumns;
            if (position.column >= textColumns) {
                position.column = 0;
                newLine(position, height);
            }
            break;
        default:
            drawGlyph(code, position, height);
            if (++position.column == textColumns) {
                position.column = 0;
                newLine(position, height);
            }
    }
    setCursor(position);
}

// Set bits in the drawing colour, clear bits in the background colour; bit 7 is the left.
void TallDisplay::drawGlyph(std::uint8_t code, TextPosition at, int characterHeight) {
    const pc::MemoryBus& memory = machine_.memory();
    const pc::Linear vector = pc::vectorTable::at(pc::vectorTable::graphicsFont);
    const std::uint16_t tableOffset = memory.read16(vector);
    const std::uint16_t tableSegment = memory.read16(vector + 2);
    const int left = at.column * glyphWidthPixels;
    const int top = at.row * characterHeight;
    for (int line = 0; line < characterHeight; ++line) {
        const auto offset = static_cast<std::uint16_t>(tableOffset + code * characterHeight + line);
        const std::uint8_t bits = memory.read8(tableSegment, offset);
        for (int dot = 0; dot < glyphWidthPixels; ++dot) {
            const bool set = (bits << dot) & 0x80;
            tall::writePixel(machine_, static_cast<std::int16_t>(left + dot),
                             static_cast<std::int16_t>(top + line),
                             set ? drawingColour_ : backgroundColour_);
        }
    }
}

void TallDisplay::newLine(TextPosition& position, int characterHeight) {
    if (position.row + 1 < textRows(characterHeight)) {
        ++position.row;
    } else {
        scrollUp(characterHeight);
    }
}

// Plane by plane, every pixel row moves up by one character row; the freed rows at the bottom
// take the background colour in all four planes at once.
void TallDisplay::scrollUp(int characterHeight) {
    pc::MemoryBus& memory = machine_.memory();
    const int shiftBytes = characterHeight * tall::bytesPerRow;
    const int screenBytes = heightPixels * tall::bytesPerRow;
    for (std::uint8_t plane = 0; plane < 4; ++plane) {
        tall::setReadMap(machine_, plane);
        tall::setMapMask(machine_, static_cast<std::uint8_t>(1 << plane));
        for (int offset = 0; offset + shiftBytes < screenBytes; ++offset) {
            const std::uint8_t colour = memory.read8(
                tall::frameBufferSegment, static_cast<std::uint16_t>(offset + shiftBytes));
            memory.write8(tall::frameBufferSegment, static_cast<std::uint16_t>(offset), colour);
        }
    }
    tall::setMapMask(machine_, 0x0F);
    for (int offset = screenBytes - shiftBytes; offset < screenBytes; ++offset) {
        memory.write8(tall::frameBufferSegment, static_cast<std::uint16_t>(offset),
                      backgroundColour_);
    }
}

// The cursor word of page 0: column in the low byte, row in the high byte.
TallDisplay::TextPosition TallDisplay::cursor() const {
    const std::uint16_t word = pc::BiosDataArea(machine_.memory()).word(pc::bda::cursorPositions);
    return TextPosition{word >> 8, word & 0xFF};
}

void TallDisplay::setCursor(TextPosition position) {
    pc::BiosDataArea(machine_.memory())
        .setWord(pc::bda::cursorPositions,
                 static_cast<std::uint16_t>(position.row << 8 | position.column));
}

// The scan lines a character that the BIOS reports after the mode set: 8 in mode 13h.
int TallDisplay::characterHeight() const {
    return pc::BiosDataArea(machine_.memory()).word(pc::bda::characterHeight);
}

}  // namespace display

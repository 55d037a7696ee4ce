#pragma once

#include <cstdint>

#include "pc/memory_bus.h"

namespace pc {

// The BIOS data area at segment 0040h: the fields that the BIOS services keep and that
// programs read directly. Offsets within the segment.
namespace bda {

constexpr std::uint16_t segment = 0x0040;

constexpr std::uint16_t equipment = 0x10;          // word: equipment list, bits 4-5 initial video
constexpr std::uint16_t keyboardFlags = 0x17;      // byte: shift, ctrl, alt, lock states
constexpr std::uint16_t keyboardFlags2 = 0x18;     // byte: keys held down
constexpr std::uint16_t altKeypadEntry = 0x19;     // byte: code typed so far with Alt and keypad
constexpr std::uint16_t keyboardHead = 0x1A;       // word: offset of the next key to take
constexpr std::uint16_t keyboardTail = 0x1C;       // word: offset of the next free slot
constexpr std::uint16_t keyboardBuffer = 0x1E;     // 16 words: the type-ahead buffer
constexpr std::uint16_t keyboardBufferEnd = 0x3E;  // just past the buffer
constexpr std::uint16_t videoMode = 0x49;          // byte: current video mode
constexpr std::uint16_t screenColumns = 0x4A;      // word: text columns
constexpr std::uint16_t pageSize = 0x4C;           // word: bytes a display page
constexpr std::uint16_t pageStart = 0x4E;          // word: offset of the active page
constexpr std::uint16_t cursorPositions = 0x50;    // 8 words: column (low), row (high) a page
constexpr std::uint16_t cursorPositionCount = 8;
constexpr std::uint16_t cursorShape = 0x60;          // word: end line (low), start line (high)
constexpr std::uint16_t activePage = 0x62;           // byte: display page shown
constexpr std::uint16_t crtcBase = 0x63;             // word: CRT controller index port
constexpr std::uint16_t modeControl = 0x65;          // byte: CGA mode select register value
constexpr std::uint16_t colourPalette = 0x66;        // byte: CGA palette register value
constexpr std::uint16_t timerTicks = 0x6C;           // dword: ticks since midnight
constexpr std::uint16_t timerOverflow = 0x70;        // byte: midnight passed
constexpr std::uint16_t breakFlag = 0x71;            // byte: bit 7 set by Ctrl-Break
constexpr std::uint16_t keyboardBufferStart = 0x80;  // word: buffer start offset
constexpr std::uint16_t keyboardBufferLimit = 0x82;  // word: buffer end offset
constexpr std::uint16_t screenRowsLess1 = 0x84;      // byte: text rows less one
constexpr std::uint16_t characterHeight = 0x85;      // word: scan lines a character
constexpr std::uint16_t egaMiscInfo = 0x87;  // byte: bit 3 set when the EGA/VGA is not active
constexpr std::uint16_t egaSwitches = 0x88;  // byte: feature and switch settings
constexpr std::uint16_t vgaFlags = 0x89;     // byte: bit 0 VGA active, bit 2 monochrome display
constexpr std::uint16_t displayCombinationIndex = 0x8A;  // byte: index into the DCC table
constexpr std::uint16_t keyboardFlags3 = 0x96;  // byte: bit 4 enhanced 101/102-key keyboard

constexpr Linear at(std::uint16_t offset) {
    return linear(segment, offset);
}

}  // namespace bda

// The data area's fields as bytes and words, read and written through the machine's memory.
class BiosDataArea {
  public:
    explicit BiosDataArea(MemoryBus& memory) : memory_(memory) {}

    std::uint8_t byte(std::uint16_t offset) const { return memory_.read8(bda::at(offset)); }
    void setByte(std::uint16_t offset, std::uint8_t value) {
        memory_.write8(bda::at(offset), value);
    }
    std::uint16_t word(std::uint16_t offset) const { return memory_.read16(bda::at(offset)); }
    void setWord(std::uint16_t offset, std::uint16_t value) {
        memory_.write16(bda::at(offset), value);
    }

  private:
    MemoryBus& memory_;
};

}  // namespace pc

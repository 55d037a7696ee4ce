#pragma once

#include <cstdint>
#include <span>

#include "pc/linear_address.h"
#include "pc/vga/dac_output.h"

namespace pc {

class MemoryBus;
class Vga;

enum class ScanoutKind { text, graphics256, unsupported };

// The units of the CRT controller's memory addresses, from Underline Location (14h) bit 6 and
// CRTC Mode Control (17h) bit 6: the address counter as it is, shifted left by one with a high
// counter bit at bit 0, or rotated left by two.
enum class AddressMode { byte, word, doubleword };

// How the CRT controller's memory address counter becomes a video memory address.
struct CrtcAddressing {
    AddressMode mode = AddressMode::byte;
    // Word mode: the counter bit that shows at address bit 0, 15 or (Address Wrap clear) 13.
    int wrapBit = 15;
    // Character clocks a step of the counter: 1, or 2 and 4 as 17h bit 3 and 14h bit 5 say.
    int clocksPerAddress = 1;
    // Address bits 13 and 14 when 17h bits 0 and 1 take them from the row scan counter
    // instead; the picture shows each row's first scan line, where that counter is 0.
    std::uint32_t rowScanBits = 0;
};

// What the CRT controller and the attribute controller make of video memory right now,
// derived from the registers alone and never from a mode number.
struct ScanoutGeometry {
    ScanoutKind kind = ScanoutKind::unsupported;
    // Pixels shown: (Horizontal Display End + 1) × 4 wide in the 256-colour modes; in text modes
    // columns × 8 by rows × 16, the size of a text screen's picture.
    int width = 0;
    int height = 0;
    // Text modes: cells a row and rows, and scan lines a character (Maximum Scan Line + 1).
    int columns = 0;
    int rows = 0;
    int characterHeight = 0;
    // CRT controller start address, and the length of a row in counter steps (2 × Offset).
    std::uint32_t start = 0;
    std::uint32_t rowUnits = 0;
    CrtcAddressing addressing;
    // 256-colour modes: chain-4 is on (Sequencer Memory Mode bit 3), so that the planes hold
    // chained writes where the emulator keeps them (see scanIndexed).
    bool chainFour = false;
    // Text modes: where the text memory lies (B8000h, or B0000h by the memory map select).
    Linear textBase = 0;
    // Frames a second, from the dot clock and the CRT controller's totals (vgaTiming); 0 when
    // the Miscellaneous Output selects a clock that the card does not have.
    double refreshHz = 0;
};

ScanoutGeometry scanoutGeometry(const Vga& vga);

// The video memory address of a value of the CRT controller's address counter (16 bits):
// itself in byte mode; in word mode shifted left by one, the wrap bit at bit 0; in doubleword
// mode rotated left by two; then with the row scan counter's bits where 17h asks for them.
std::uint32_t crtcMemoryAddress(const CrtcAddressing& addressing, std::uint32_t counter);

// 256-colour modes: the palette index of every pixel, row after row, width × height bytes.
// A character clock shows four pixels, one from each plane: pixel (x, y) is plane x mod 4 at
// the memory address of counter start + y·rowUnits + (x/4) / clocksPerAddress, which is byte
// 4·address + x mod 4 of the interleaved planes. A chain-4 write at window address a is kept
// at byte a, where a VGA puts it at address a with the low two bits cleared (the doubleword
// scan's addresses), so while chain-4 is on, an address r is read at r rotated right by two:
// r / 4 for the addresses that chain-4 writes reach, and above 3FFFh for the others.
void scanIndexed(const Vga& vga, const ScanoutGeometry& geometry, std::span<std::uint8_t> pixels);

struct TextCell {
    std::uint8_t character = 0;
    std::uint8_t attribute = 0;
};

// Text modes: the cells shown, row after row, columns × rows of them. A cell is the character
// and attribute at the memory address of its counter value, as planes 0 and 1 hold the even
// and odd bytes of the text window; an odd address (which only reaches the other odd/even
// page, not emulated) reads the pair at the even address below it.
void scanTextCells(const MemoryBus& memory, const ScanoutGeometry& geometry,
                   std::span<TextCell> cells);

// Whether blinking characters (and the cursor) are in their shown half of the blink cycle.
enum class BlinkPhase { shown, hidden };

// The two colours of a text cell with this attribute byte: foreground bits 0-3, background
// bits 4-6, and bit 7 either the background's intensity or, when the attribute controller's
// Mode Control says so, blinking (the character shows only its background in the hidden
// phase). Each 4-bit colour goes through the attribute palette and then the DAC.
struct CellColours {
    Rgb foreground;
    Rgb background;
};
CellColours cellColours(const Vga& vga, std::uint8_t attribute, BlinkPhase phase);

// Text modes as a picture of 8 × 16 dots a cell, width × height RGB pixels: each glyph from the
// 8 × 16 font (16 bytes a character, bit 7 the leftmost dot), its colours through the attribute
// controller's palette and the DAC, bit 7 of the attribute blinking when the attribute
// controller says so. In the shown phase the hardware cursor (CRTC 0Ah-0Fh) covers its scan
// lines, scaled from the character height to the cell's 16, in the cell's foreground colour.
// The scan functions raise std::invalid_argument for a geometry of another kind and
// std::length_error for an output (or font) too small for it.
// Gives whether the picture changes with the blink phase: the cursor is on a cell shown, or a
// cell shown has a blinking attribute.
bool renderText(const Vga& vga, const MemoryBus& memory, const ScanoutGeometry& geometry,
                std::span<const std::uint8_t> font8x16, BlinkPhase phase, std::span<Rgb> pixels);

}  // namespace pc

#pragma once

#include <cstdint>
#include <span>

#include "pc/memory.h"
#include "pc/vga/vga.h"

namespace pc {

enum class ScanoutKind { text, graphics256, unsupported };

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
    // CRT controller start address, and the length of a row in address units (2 × Offset).
    std::uint32_t start = 0;
    std::uint32_t rowUnits = 0;
    // Text modes: where the text memory lies (B8000h, or B0000h by the memory map select).
    Linear textBase = 0;
};

ScanoutGeometry scanoutGeometry(const Vga& vga);

// 256-colour modes: the palette index of every pixel, row after row, width × height bytes.
// Pixel (x, y) is byte 4·(start + y·rowUnits + x/4) + x mod 4 of the interleaved planes.
void scanIndexed(const Vga& vga, const ScanoutGeometry& geometry, std::span<std::uint8_t> pixels);

struct TextCell {
    std::uint8_t character = 0;
    std::uint8_t attribute = 0;
};

// Text modes: the cells shown, row after row, columns × rows of them.
void scanTextCells(const Memory& memory, const ScanoutGeometry& geometry,
                   std::span<TextCell> cells);

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A 6-bit DAC level as an 8-bit one: (level·255 + 31) / 63.
constexpr std::uint8_t level8(std::uint8_t level6) {
    return static_cast<std::uint8_t>((level6 * 255 + 31) / 63);
}
constexpr Rgb toRgb(DacColour colour) {
    return Rgb{level8(colour.red), level8(colour.green), level8(colour.blue)};
}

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
void renderText(const Vga& vga, const Memory& memory, const ScanoutGeometry& geometry,
                std::span<const std::uint8_t> font8x16, BlinkPhase phase, std::span<Rgb> pixels);

}  // namespace pc

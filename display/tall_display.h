#pragma once

#include <cstdint>
#include <string_view>

#include "display/display.h"

namespace pc {
class Machine;
struct Registers;
}  // namespace pc

namespace display {

// The two colours that the drawing operations and the teletype use, palette indexes 0…255.
struct TallColours {
    std::int16_t drawing = 0;
    std::int16_t background = 0;
    friend bool operator==(const TallColours&, const TallColours&) = default;
};

// The 360×480 256-colour mode of the VGA: the BIOS sets mode 13h, then chain-4 is switched off
// and the dot clock and the CRT controller are reprogrammed for 360 pixels by 480 lines. Pixel
// (x, y) lies in plane x mod 4 at offset 90·y + x/4 of segment A000h. Nothing is checked: the
// caller keeps to the screen, and a VGA has been made sure of before the first use.
class TallDisplay : public Display {
  public:
    static constexpr std::int16_t widthPixels = 360;
    static constexpr std::int16_t heightPixels = 480;

    explicit TallDisplay(pc::Machine& machine);

    // The mode sequence, from the text mode as well; clear is the same complete sequence.
    void enterGraphics(const Where& where = Where::current()) override;
    void clear(const Where& where = Where::current()) override;
    // Colours (colour, 0), then one pixel in the drawing colour.
    void plot(std::int16_t x, std::int16_t y, std::int16_t colour,
              const Where& where = Where::current()) override;
    void setPaletteEntry(std::int16_t index, std::int16_t red, std::int16_t green,
                         std::int16_t blue, const Where& where = Where::current()) override;
    // BIOS mode 03h, the 80×25 colour text mode, which the BIOS clears.
    void leaveGraphics(const Where& where = Where::current()) override;

    // Back to the 80×25 text mode if, and only if, the 256-colour mode shows (BIOS mode 13h),
    // so that a report written after a failure can be read; a text screen is left as it is.
    void returnToText();

    // Operations that the viewer does not call.
    void setColours(std::int16_t drawing, std::int16_t background);
    TallColours getColours() const;
    std::int16_t readPixel(std::int16_t x, std::int16_t y);
    // Both ends included.
    void drawLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
    // fill 0: the outline; any other value: the filled rectangle.
    void drawBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                 std::int16_t fill);
    // Each character through the teletype at the BIOS cursor of page 0.
    void writeText(std::string_view text);
    void writeTextLine(std::string_view text);

  private:
    // A text position of the teletype: row and column from 0, as the BIOS keeps its cursor.
    struct TextPosition {
        int row = 0;
        int column = 0;
    };

    void runModeSequence();
    void writeSequencer(std::uint8_t index, std::uint8_t value);
    void unprotectCrtc();

    // Line drawing (tall_drawing.cpp).
    void drawHorizontal(std::int16_t x1, std::int16_t x2, std::int16_t y);
    void drawVertical(std::int16_t x, std::int16_t y1, std::int16_t y2);
    void drawBresenham(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

    // The teletype (tall_teletype.cpp).
    void teletype(std::uint8_t code);
    void drawGlyph(std::uint8_t code, TextPosition at, int characterHeight);
    void newLine(TextPosition& position, int characterHeight);
    void scrollUp(int characterHeight);
    TextPosition cursor() const;
    void setCursor(TextPosition position);
    int characterHeight() const;

    pc::Machine& machine_;
    std::uint8_t drawingColour_ = 7;
    std::uint8_t backgroundColour_ = 0;
};

}  // namespace display

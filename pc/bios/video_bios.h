#pragma once

#include <cstdint>

#include "pc/bios/bios_data_area.h"
#include "pc/bios/cell_window.h"
#include "pc/bios/graphics_text.h"
#include "pc/registers.h"

namespace pc {

class Machine;
struct VideoMode;

// Whether a mode set clears video memory (bit 7 of the mode number clear) or keeps it.
enum class MemoryClearing { clear, keep };
// Function 09h writes the attribute with each character; 0Ah keeps the cell's attribute.
enum class AttributeWrite { write, keep };

// The video BIOS, interrupt 10h. It reaches the VGA only through the machine's ports and
// memory, and keeps its state in the BIOS data area, as a real BIOS does.
class VideoBios {
  public:
    explicit VideoBios(Machine& machine);
    // The power-on state: the video ROM's tables, the BIOS data area's video fields and the
    // start mode set, a blank screen with the cursor at the top left.
    void powerOn();
    void call(Registers& registers);
    // The characters drawn in a graphics mode, and those that the last one left behind.
    const GraphicsText& graphicsText() const { return graphicsText_; }

  private:
    // Mode set (video_bios_mode.cpp).
    void setMode(std::uint8_t number);
    void loadRegisters(const VideoMode& mode);
    void loadAttributeRegisters(const VideoMode& mode);
    void loadDac(const VideoMode& mode);
    void clearMemory(const VideoMode& mode);
    void recordMode(const VideoMode& mode, MemoryClearing clearing);

    // The video ROM and the vectors that point into it (video_bios_rom.cpp).
    void installRom();

    // Cursor, page and mode (video_bios_cursor.cpp).
    void setCursorShape(std::uint16_t shape);
    void setCursorPosition(std::uint8_t page, CellPosition position);
    CellPosition cursorPosition(std::uint8_t page) const;
    void selectPage(std::uint8_t page);
    void getCursor(Registers& registers) const;
    void getMode(Registers& registers) const;
    void writeCrtc(std::uint8_t index, std::uint8_t value);

    // Text and characters (video_bios_text.cpp).
    void scroll(Registers& registers, ScrollDirection direction);
    void scrollText(CellWindow window, ScrollDirection direction, int lines,
                    std::uint8_t attribute);
    void readCharacter(Registers& registers);
    void writeCharacters(Registers& registers, AttributeWrite attributes);
    void teletype(Registers& registers);
    void newLine(CellPosition& position);
    void copyTextRow(int from, int to, CellWindow window);
    void blankTextRow(int row, CellWindow window, std::uint8_t attribute);
    Linear cellAddress(std::uint8_t page, CellPosition position) const;
    CellPosition screenSize() const;

    // Characters and scrolling in the 256-colour mode (video_bios_graphics.cpp).
    void drawGlyph(CellPosition position, std::uint8_t code, std::uint8_t colour);
    std::uint8_t readGlyph(CellPosition position) const;
    void scrollPixels(CellWindow window, ScrollDirection direction, int lines, std::uint8_t colour);

    // Function 10h (video_bios_palette.cpp).
    void palette(Registers& registers);
    void setAttributeRegister(std::uint8_t index, std::uint8_t value);
    std::uint8_t attributeRegister(std::uint8_t index);
    void setBlinking(std::uint8_t blink);
    void paletteRegisters(Registers& registers);
    void dacRegisters(Registers& registers);
    void setDacBlock(std::uint8_t first, std::uint16_t count, Linear table);
    void readDacBlock(std::uint8_t first, std::uint16_t count, Linear table);

    // Functions 11h/30h, 12h/10h, 1Ah and 1Bh (video_bios_info.cpp).
    void fontInformation(Registers& registers) const;
    void egaInformation(Registers& registers) const;
    void displayCombination(Registers& registers) const;
    void functionalityState(Registers& registers) const;

    const VideoMode* currentMode() const;
    std::uint16_t crtcBase() const { return dataArea_.word(bda::crtcBase); }
    std::uint16_t statusPort() const { return static_cast<std::uint16_t>(crtcBase() + 6); }

    Machine& machine_;
    BiosDataArea dataArea_;
    GraphicsText graphicsText_;
};

}  // namespace pc

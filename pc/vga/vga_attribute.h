#pragma once

#include <atomic>
#include <cstdint>

#include "pc/vga/vga_register_file.h"

namespace pc {

// Attribute Mode Control, Attribute Controller index 10h.
struct AttributeModeControl {
    bool graphics = false;      // bit 0: pixels come from the planes, not from characters
    bool monochrome = false;    // bit 1: monochrome attributes (underline, no colour)
    bool lineGraphics = false;  // bit 2: codes C0h-DFh repeat their eighth dot as the ninth
    bool blink = false;         // bit 3: attribute bit 7 blinks instead of lighting the background
    bool panningCompatible = false;    // bit 5: the lower screen of a split is not panned
    bool eightBitColour = false;       // bit 6: two 4-bit halves make one 256-colour pixel
    bool paletteBits54Select = false;  // bit 7: Colour Select supplies DAC bits 4-5 as well

    constexpr explicit AttributeModeControl(std::uint8_t value)
        : graphics(value & 0x01),
          monochrome(value & 0x02),
          lineGraphics(value & 0x04),
          blink(value & 0x08),
          panningCompatible(value & 0x20),
          eightBitColour(value & 0x40),
          paletteBits54Select(value & 0x80) {}
};

// Colour Select, Attribute Controller index 14h.
struct ColourSelect {
    std::uint8_t bits54 = 0;  // bits 0-1: DAC index bits 4-5 when Mode Control bit 7 says so
    std::uint8_t bits76 = 0;  // bits 2-3: DAC index bits 6-7 of every palette colour

    constexpr explicit ColourSelect(std::uint8_t value)
        : bits54(value & 0x03), bits76((value >> 2) & 0x03) {}
};

// The VGA Attribute Controller at port 3C0h: one port for index and data, told apart by a
// flip-flop that a read of the input status port resets. Data is read back at 3C1h.
class AttributeController {
  public:
    static constexpr std::uint16_t indexDataPort = 0x3C0;
    static constexpr std::uint16_t dataReadPort = 0x3C1;

    static constexpr std::uint8_t paletteCount = 16;              // 00h-0Fh: the palette registers
    static constexpr std::uint8_t modeControlIndex = 0x10;        // Attribute Mode Control
    static constexpr std::uint8_t overscanColourIndex = 0x11;     // Overscan (border) Colour
    static constexpr std::uint8_t colourPlaneEnableIndex = 0x12;  // Colour Plane Enable
    static constexpr std::uint8_t horizontalPanningIndex = 0x13;  // Horizontal Pixel Panning
    static constexpr std::uint8_t colourSelectIndex = 0x14;       // Colour Select
    static constexpr std::uint8_t registerCount = 0x15;
    // Bits 0-4 of the index select a register; bit 5 (Palette Address Source) is kept with it.
    static constexpr std::uint8_t indexMask = 0x1F;

    // The first write after a flip-flop reset is an index, the next its data, and so on.
    void write(std::uint8_t value) {
        const bool isData = dataNext_.load(std::memory_order_relaxed);
        if (isData) {
            const std::uint8_t i = index_.get() & indexMask;
            if (i < registerCount) registers_.set(i, value);
        } else {
            index_.set(value);
        }
        dataNext_.store(!isData, std::memory_order_relaxed);
    }
    std::uint8_t readIndex() const { return index_.get(); }
    std::uint8_t readData() const {
        const std::uint8_t i = index_.get() & indexMask;
        return i < registerCount ? registers_.get(i) : 0xFF;
    }
    void resetFlipFlop() { dataNext_.store(false, std::memory_order_relaxed); }

    std::uint8_t get(std::uint8_t index) const { return registers_.get(index); }
    void set(std::uint8_t index, std::uint8_t value) { registers_.set(index, value); }
    // The writes to the registers; the index and the flip-flop change nothing that is shown.
    std::uint64_t changes() const { return registers_.changes(); }

    AttributeModeControl modeControl() const {
        return AttributeModeControl(registers_.get(modeControlIndex));
    }
    ColourSelect colourSelect() const { return ColourSelect(registers_.get(colourSelectIndex)); }
    // Palette register n, six bits.
    std::uint8_t palette(std::uint8_t colour) const {
        return registers_.get(colour & (paletteCount - 1)) & 0x3F;
    }

    // The DAC entry that a 4-bit colour shows: its palette register supplies bits 0-5 (or 0-3,
    // when Mode Control bit 7 hands bits 4-5 to the Colour Select) and Colour Select bits 6-7.
    std::uint8_t dacIndex(std::uint8_t colour) const {
        const ColourSelect select = colourSelect();
        const std::uint8_t low =
            modeControl().paletteBits54Select
                ? static_cast<std::uint8_t>((palette(colour) & 0x0F) | (select.bits54 << 4))
                : palette(colour);
        return static_cast<std::uint8_t>(low | (select.bits76 << 6));
    }

  private:
    IndexRegister index_;
    std::atomic<bool> dataNext_{false};
    RegisterFile<registerCount> registers_;
};

}  // namespace pc

#pragma once

#include <atomic>
#include <cstdint>

#include "pc/vga_register_file.h"

namespace pc {

// The VGA Attribute Controller at port 3C0h: one port for index and data, told apart by a
// flip-flop that a read of the input status port resets. Data is read back at 3C1h.
class AttributeController {
public:
    static constexpr std::uint16_t indexDataPort = 0x3C0;
    static constexpr std::uint16_t dataReadPort = 0x3C1;

    static constexpr std::uint8_t paletteCount = 16;       // 00h-0Fh: the 16 palette registers
    static constexpr std::uint8_t modeControl = 0x10;      // Attribute Mode Control
    static constexpr std::uint8_t overscanColour = 0x11;   // Overscan (border) Colour
    static constexpr std::uint8_t colourPlaneEnable = 0x12;  // Colour Plane Enable
    static constexpr std::uint8_t horizontalPanning = 0x13;  // Horizontal Pixel Panning
    static constexpr std::uint8_t colourSelect = 0x14;     // Colour Select
    static constexpr std::uint8_t registerCount = 0x15;

    void write(std::uint8_t value) {
        if (!dataNext_.load(std::memory_order_relaxed)) {
            index_.set(value);
        } else {
            const std::uint8_t i = index_.get() & 0x1F;
            if (i < registerCount) registers_.set(i, value);
        }
        dataNext_.store(!dataNext_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }
    std::uint8_t readIndex() const { return index_.get(); }
    std::uint8_t readData() const {
        const std::uint8_t i = index_.get() & 0x1F;
        return i < registerCount ? registers_.get(i) : 0xFF;
    }
    void resetFlipFlop() { dataNext_.store(false, std::memory_order_relaxed); }

    std::uint8_t get(std::uint8_t index) const { return registers_.get(index); }
    void set(std::uint8_t index, std::uint8_t value) { registers_.set(index, value); }

    // Mode Control bit 0: graphics; bit 3: attribute bit 7 blinks; bit 6: 8-bit (256-colour) pixels.
    bool graphics() const { return registers_.bit(modeControl, 0); }
    bool blinkEnabled() const { return registers_.bit(modeControl, 3); }
    bool eightBitColour() const { return registers_.bit(modeControl, 6); }

private:
    IndexRegister index_;
    std::atomic<bool> dataNext_{false};
    RegisterFile<registerCount> registers_;
};

}  // namespace pc

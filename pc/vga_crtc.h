#pragma once

#include <cstdint>

#include "pc/vga_register_file.h"

namespace pc {

// The VGA CRT controller, index port 3D4h and data port 3D5h (3B4h/3B5h when the
// Miscellaneous Output selects the monochrome addresses).
class CrtController {
public:
    static constexpr std::uint8_t horizontalDisplayEnd = 0x01;  // Horizontal Display End
    static constexpr std::uint8_t verticalTotal = 0x06;         // Vertical Total
    static constexpr std::uint8_t overflow = 0x07;              // Overflow: bit 8/9 of vertical values
    static constexpr std::uint8_t maximumScanLine = 0x09;       // Maximum Scan Line, bit 7 double scan
    static constexpr std::uint8_t cursorStart = 0x0A;           // Cursor Start
    static constexpr std::uint8_t cursorEnd = 0x0B;             // Cursor End
    static constexpr std::uint8_t startAddressHigh = 0x0C;      // Start Address High
    static constexpr std::uint8_t startAddressLow = 0x0D;       // Start Address Low
    static constexpr std::uint8_t cursorLocationHigh = 0x0E;    // Cursor Location High
    static constexpr std::uint8_t cursorLocationLow = 0x0F;     // Cursor Location Low
    static constexpr std::uint8_t verticalRetraceStart = 0x10;  // Vertical Retrace Start
    static constexpr std::uint8_t verticalRetraceEnd = 0x11;    // Vertical Retrace End, bit 7 protect
    static constexpr std::uint8_t verticalDisplayEnd = 0x12;    // Vertical Display End
    static constexpr std::uint8_t offset = 0x13;                // Offset: row length in units
    static constexpr std::uint8_t underlineLocation = 0x14;     // Underline Location, bit 6 doubleword
    static constexpr std::uint8_t modeControl = 0x17;           // CRTC Mode Control
    static constexpr std::uint8_t registerCount = 0x19;

    void writeIndex(std::uint8_t value) { index_.set(value); }
    std::uint8_t readIndex() const { return index_.get(); }

    // Registers 00h to 07h ignore writes while the protect bit of register 11h is set, all but
    // the line compare bit 8 (bit 4) of the Overflow register, as on the real controller.
    void writeData(std::uint8_t value) {
        const std::uint8_t i = index_.get() & 0x3F;
        if (i >= registerCount) return;
        if (i <= overflow && protect()) {
            if (i == overflow) {
                registers_.set(i, static_cast<std::uint8_t>((registers_.get(i) & ~0x10) | (value & 0x10)));
            }
            return;
        }
        registers_.set(i, value);
    }
    std::uint8_t readData() const {
        const std::uint8_t i = index_.get() & 0x3F;
        return i < registerCount ? registers_.get(i) : 0xFF;
    }

    std::uint8_t get(std::uint8_t index) const { return registers_.get(index); }
    // For the BIOS's own register tables, which it loads with the protect bit cleared first.
    void set(std::uint8_t index, std::uint8_t value) { registers_.set(index, value); }

    bool protect() const { return registers_.bit(verticalRetraceEnd, 7); }

private:
    IndexRegister index_;
    RegisterFile<registerCount> registers_;
};

}  // namespace pc

#pragma once

#include <cstdint>

#include "pc/vga/vga_register_file.h"

namespace pc {

// Overflow, CRTC index 07h: bits 8 and 9 of the vertical counts that do not fit their registers.
struct CrtcOverflow {
    bool verticalTotalBit8 = false;          // bit 0
    bool verticalDisplayEndBit8 = false;     // bit 1
    bool verticalRetraceStartBit8 = false;   // bit 2
    bool startVerticalBlankingBit8 = false;  // bit 3
    bool lineCompareBit8 = false;            // bit 4
    bool verticalTotalBit9 = false;          // bit 5
    bool verticalDisplayEndBit9 = false;     // bit 6
    bool verticalRetraceStartBit9 = false;   // bit 7

    constexpr explicit CrtcOverflow(std::uint8_t value)
        : verticalTotalBit8(value & 0x01),
          verticalDisplayEndBit8(value & 0x02),
          verticalRetraceStartBit8(value & 0x04),
          startVerticalBlankingBit8(value & 0x08),
          lineCompareBit8(value & 0x10),
          verticalTotalBit9(value & 0x20),
          verticalDisplayEndBit9(value & 0x40),
          verticalRetraceStartBit9(value & 0x80) {}
};

// Maximum Scan Line, CRTC index 09h.
struct MaximumScanLine {
    std::uint8_t lastLine = 0;     // bits 0-4: the last scan line of a character row
    bool lineCompareBit9 = false;  // bit 6
    bool doubleScan = false;       // bit 7: every scan line is shown twice

    constexpr explicit MaximumScanLine(std::uint8_t value)
        : lastLine(value & 0x1F), lineCompareBit9(value & 0x40), doubleScan(value & 0x80) {}
};

// Cursor Start, CRTC index 0Ah.
struct CursorStart {
    std::uint8_t line = 0;  // bits 0-4: the first scan line of the cursor
    bool off = false;       // bit 5: no cursor is shown

    constexpr explicit CursorStart(std::uint8_t value) : line(value & 0x1F), off(value & 0x20) {}
};

// Cursor End, CRTC index 0Bh.
struct CursorEnd {
    std::uint8_t line = 0;  // bits 0-4: the last scan line of the cursor
    std::uint8_t skew = 0;  // bits 5-6: character clocks of delay

    constexpr explicit CursorEnd(std::uint8_t value)
        : line(value & 0x1F), skew((value >> 5) & 0x03) {}
};

// Vertical Retrace End, CRTC index 11h.
struct VerticalRetraceEnd {
    std::uint8_t end = 0;  // bits 0-3: the line within the frame at which the retrace ends
    bool protect = false;  // bit 7: registers 00h-07h are write protected

    constexpr explicit VerticalRetraceEnd(std::uint8_t value)
        : end(value & 0x0F), protect(value & 0x80) {}
};

// Underline Location, CRTC index 14h.
struct UnderlineLocation {
    std::uint8_t line = 0;     // bits 0-4: the scan line of the underline
    bool countByFour = false;  // bit 5: the address counter advances every fourth character clock
    bool doubleword = false;   // bit 6: addresses are doubleword addresses (the counter times 4)

    constexpr explicit UnderlineLocation(std::uint8_t value)
        : line(value & 0x1F), countByFour(value & 0x20), doubleword(value & 0x40) {}
};

// CRTC Mode Control, CRTC index 17h.
struct CrtcModeControl {
    bool counterBit13 = false;    // bit 0: address bit 13 from the counter, else row scan bit 0
    bool counterBit14 = false;    // bit 1: address bit 14 from the counter, else row scan bit 1
    bool scanLineDivide = false;  // bit 2: the vertical counts are in units of two scan lines
    bool countByTwo = false;      // bit 3: the address counter advances every second clock
    bool addressWrap15 = false;   // bit 5: word mode puts counter bit 15 (else 13) at bit 0
    bool byteMode = false;        // bit 6: byte addresses, else word addresses
    bool timingEnabled = false;   // bit 7: the syncs run (0 holds the controller in reset)

    constexpr explicit CrtcModeControl(std::uint8_t value)
        : counterBit13(value & 0x01),
          counterBit14(value & 0x02),
          scanLineDivide(value & 0x04),
          countByTwo(value & 0x08),
          addressWrap15(value & 0x20),
          byteMode(value & 0x40),
          timingEnabled(value & 0x80) {}
};

// The VGA CRT controller, index port 3D4h and data port 3D5h (3B4h/3B5h when the
// Miscellaneous Output selects the monochrome addresses).
// It decodes five bits of its index; the upper three select nothing.
class CrtController : public IndexedRegisters<0x19, 0x1F> {
  public:
    static constexpr std::uint8_t horizontalTotalIndex = 0x00;       // Horizontal Total
    static constexpr std::uint8_t horizontalDisplayEndIndex = 0x01;  // Horizontal Display End
    static constexpr std::uint8_t verticalTotalIndex = 0x06;         // Vertical Total
    static constexpr std::uint8_t overflowIndex = 0x07;              // Overflow
    static constexpr std::uint8_t presetRowScanIndex = 0x08;         // Preset Row Scan
    static constexpr std::uint8_t maximumScanLineIndex = 0x09;       // Maximum Scan Line
    static constexpr std::uint8_t cursorStartIndex = 0x0A;           // Cursor Start
    static constexpr std::uint8_t cursorEndIndex = 0x0B;             // Cursor End
    static constexpr std::uint8_t startAddressHighIndex = 0x0C;      // Start Address High
    static constexpr std::uint8_t startAddressLowIndex = 0x0D;       // Start Address Low
    static constexpr std::uint8_t cursorLocationHighIndex = 0x0E;    // Cursor Location High
    static constexpr std::uint8_t cursorLocationLowIndex = 0x0F;     // Cursor Location Low
    static constexpr std::uint8_t verticalRetraceStartIndex = 0x10;  // Vertical Retrace Start
    static constexpr std::uint8_t verticalRetraceEndIndex = 0x11;    // Vertical Retrace End
    static constexpr std::uint8_t verticalDisplayEndIndex = 0x12;    // Vertical Display End
    static constexpr std::uint8_t offsetIndex = 0x13;                // Offset: row length
    static constexpr std::uint8_t underlineLocationIndex = 0x14;     // Underline Location
    static constexpr std::uint8_t modeControlIndex = 0x17;           // CRTC Mode Control
    static constexpr std::uint8_t lineCompareIndex = 0x18;           // Line Compare

    // Registers 00h to 07h ignore writes through the data port while the protect bit of
    // register 11h is set, all but the line compare bit 8 (bit 4) of the Overflow register, as on
    // the real controller. (set() is for the BIOS's own register tables, which it loads with the
    // protect bit cleared first.)
    void writeData(std::uint8_t value) {
        const std::uint8_t i = selected();
        if (i >= registerCount) return;
        if (i <= overflowIndex && verticalRetraceEnd().protect) {
            if (i == overflowIndex) {
                constexpr std::uint8_t lineCompareBit8 = 0x10;
                const auto kept = static_cast<std::uint8_t>(get(i) & ~lineCompareBit8);
                set(i, static_cast<std::uint8_t>(kept | (value & lineCompareBit8)));
            }
            return;
        }
        set(i, value);
    }

    CrtcOverflow overflow() const { return CrtcOverflow(get(overflowIndex)); }
    MaximumScanLine maximumScanLine() const { return MaximumScanLine(get(maximumScanLineIndex)); }
    CursorStart cursorStart() const { return CursorStart(get(cursorStartIndex)); }
    CursorEnd cursorEnd() const { return CursorEnd(get(cursorEndIndex)); }
    VerticalRetraceEnd verticalRetraceEnd() const {
        return VerticalRetraceEnd(get(verticalRetraceEndIndex));
    }
    UnderlineLocation underlineLocation() const {
        return UnderlineLocation(get(underlineLocationIndex));
    }
    CrtcModeControl modeControl() const { return CrtcModeControl(get(modeControlIndex)); }

    // Character clocks a line, less five.
    std::uint8_t horizontalTotal() const { return get(horizontalTotalIndex); }
    // Scan lines a frame, less two, ten bits: register 06h with bits 8 and 9 from the Overflow.
    std::uint16_t verticalTotal() const {
        const CrtcOverflow high = overflow();
        return static_cast<std::uint16_t>(get(verticalTotalIndex) |
                                          (high.verticalTotalBit8 ? 0x100 : 0) |
                                          (high.verticalTotalBit9 ? 0x200 : 0));
    }

    // Character clocks shown on a line, less one.
    std::uint8_t horizontalDisplayEnd() const { return get(horizontalDisplayEndIndex); }
    // The last scan line shown, ten bits: register 12h with bits 8 and 9 from the Overflow.
    std::uint16_t verticalDisplayEnd() const {
        const CrtcOverflow high = overflow();
        return static_cast<std::uint16_t>(get(verticalDisplayEndIndex) |
                                          (high.verticalDisplayEndBit8 ? 0x100 : 0) |
                                          (high.verticalDisplayEndBit9 ? 0x200 : 0));
    }
    // The length of a row in memory, in units of two addresses.
    std::uint8_t offset() const { return get(offsetIndex); }
    // Where the picture begins in memory (registers 0Ch/0Dh), and where the cursor is (0Eh/0Fh).
    std::uint16_t startAddress() const {
        return static_cast<std::uint16_t>(get(startAddressHighIndex) << 8 |
                                          get(startAddressLowIndex));
    }
    std::uint16_t cursorLocation() const {
        return static_cast<std::uint16_t>(get(cursorLocationHighIndex) << 8 |
                                          get(cursorLocationLowIndex));
    }
};

}  // namespace pc

#pragma once

#include <cstdint>

#include "pc/vga/vga_register_file.h"

namespace pc {

// Clocking Mode, Sequencer index 01h.
struct ClockingMode {
    bool eightDots = false;        // bit 0: characters 8 dots wide, else 9
    bool shiftLoadHalf = false;    // bit 2: the serializers load every other character clock
    bool halfDotClock = false;     // bit 3: the dot clock is the master clock divided by 2
    bool shiftLoadFourth = false;  // bit 4: the serializers load every fourth character clock
    bool screenOff = false;        // bit 5: the display is blanked

    constexpr explicit ClockingMode(std::uint8_t value)
        : eightDots(value & 0x01),
          shiftLoadHalf(value & 0x04),
          halfDotClock(value & 0x08),
          shiftLoadFourth(value & 0x10),
          screenOff(value & 0x20) {}
};

// Memory Mode, Sequencer index 04h.
struct MemoryMode {
    bool extendedMemory = false;  // bit 1: more than 64 KB of video memory
    bool oddEvenOff = false;      // bit 2: CPU addresses are not split into even and odd planes
    bool chain4 = false;          // bit 3: the low two address bits select the plane

    constexpr explicit MemoryMode(std::uint8_t value)
        : extendedMemory(value & 0x02), oddEvenOff(value & 0x04), chain4(value & 0x08) {}
};

// The VGA Sequencer, index port 3C4h, data port 3C5h.
// It decodes three bits of its index; 05h-07h select nothing.
class Sequencer : public IndexedRegisters<0x05, 0x07> {
  public:
    static constexpr std::uint16_t indexPort = 0x3C4;
    static constexpr std::uint16_t dataPort = 0x3C5;

    static constexpr std::uint8_t resetIndex = 0x00;               // Reset
    static constexpr std::uint8_t clockingModeIndex = 0x01;        // Clocking Mode
    static constexpr std::uint8_t mapMaskIndex = 0x02;             // Map Mask
    static constexpr std::uint8_t characterMapSelectIndex = 0x03;  // Character Map Select
    static constexpr std::uint8_t memoryModeIndex = 0x04;          // Memory Mode

    // Map Mask bits 0-3: the planes that a CPU write reaches.
    std::uint8_t mapMask() const { return get(mapMaskIndex) & 0x0F; }
    MemoryMode memoryMode() const { return MemoryMode(get(memoryModeIndex)); }
    ClockingMode clockingMode() const { return ClockingMode(get(clockingModeIndex)); }
};

}  // namespace pc

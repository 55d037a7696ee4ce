#pragma once

#include <cstdint>

#include "pc/vga/vga_register_file.h"

namespace pc {

// Where the video memory answers in the CPU's address space: Memory Map Select, bits 2-3 of
// the Graphics Controller's Miscellaneous register.
enum class MemoryMap : std::uint8_t { a0000Wide = 0, a0000 = 1, b0000 = 2, b8000 = 3 };

// Miscellaneous, Graphics Controller index 06h.
struct GraphicsMiscellaneous {
    bool graphics = false;      // bit 0: the character generator is off
    bool chainOddEven = false;  // bit 1: address bit 0 picks the even or the odd plane
    MemoryMap memoryMap = MemoryMap::a0000Wide;  // bits 2-3

    constexpr explicit GraphicsMiscellaneous(std::uint8_t value)
        : graphics(value & 0x01),
          chainOddEven(value & 0x02),
          memoryMap(static_cast<MemoryMap>((value >> 2) & 0x03)) {}
};

// The VGA Graphics Controller, index port 3CEh, data port 3CFh.
// It decodes four bits of its index; 09h-0Fh select nothing.
class GraphicsController : public IndexedRegisters<0x09, 0x0F> {
  public:
    static constexpr std::uint16_t indexPort = 0x3CE;
    static constexpr std::uint16_t dataPort = 0x3CF;

    static constexpr std::uint8_t setResetIndex = 0x00;        // Set/Reset
    static constexpr std::uint8_t enableSetResetIndex = 0x01;  // Enable Set/Reset
    static constexpr std::uint8_t colourCompareIndex = 0x02;   // Colour Compare
    static constexpr std::uint8_t dataRotateIndex = 0x03;      // Data Rotate
    static constexpr std::uint8_t readMapSelectIndex = 0x04;   // Read Map Select
    static constexpr std::uint8_t graphicsModeIndex = 0x05;    // Graphics Mode
    static constexpr std::uint8_t miscellaneousIndex = 0x06;   // Miscellaneous
    static constexpr std::uint8_t colourDontCareIndex = 0x07;  // Colour Don't Care
    static constexpr std::uint8_t bitMaskIndex = 0x08;         // Bit Mask

    // Read Map Select bits 0-1: the plane that a CPU read sees when chain-4 is off.
    std::uint8_t readMapSelect() const { return get(readMapSelectIndex) & 0x03; }
    GraphicsMiscellaneous miscellaneous() const {
        return GraphicsMiscellaneous(get(miscellaneousIndex));
    }
};

}  // namespace pc

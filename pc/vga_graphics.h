#pragma once

#include <cstdint>

#include "pc/vga_register_file.h"

namespace pc {

// The VGA Graphics Controller, index port 3CEh, data port 3CFh.
class GraphicsController {
public:
    static constexpr std::uint16_t indexPort = 0x3CE;
    static constexpr std::uint16_t dataPort = 0x3CF;

    static constexpr std::uint8_t readMapSelectIndex = 0x04;  // Read Map Select: plane that reads see
    static constexpr std::uint8_t graphicsMode = 0x05;        // Graphics Mode
    static constexpr std::uint8_t miscellaneous = 0x06;       // Miscellaneous: memory map select
    static constexpr std::uint8_t registerCount = 0x09;

    void writeIndex(std::uint8_t value) { index_.set(value); }
    std::uint8_t readIndex() const { return index_.get(); }
    void writeData(std::uint8_t value) {
        const std::uint8_t i = index_.get() & 0x0F;
        if (i < registerCount) registers_.set(i, value);
    }
    std::uint8_t readData() const {
        const std::uint8_t i = index_.get() & 0x0F;
        return i < registerCount ? registers_.get(i) : 0xFF;
    }

    std::uint8_t get(std::uint8_t index) const { return registers_.get(index); }
    void set(std::uint8_t index, std::uint8_t value) { registers_.set(index, value); }

    std::uint8_t readMapSelect() const { return registers_.get(readMapSelectIndex) & 0x03; }
    // Miscellaneous bits 2-3: 0 A000h 128 KB, 1 A000h 64 KB, 2 B000h 32 KB, 3 B800h 32 KB.
    std::uint8_t memoryMap() const { return (registers_.get(miscellaneous) >> 2) & 0x03; }

private:
    IndexRegister index_;
    RegisterFile<registerCount> registers_;
};

}  // namespace pc

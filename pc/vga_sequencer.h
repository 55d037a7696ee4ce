#pragma once

#include <cstdint>

#include "pc/vga_register_file.h"

namespace pc {

// The VGA Sequencer, index port 3C4h, data port 3C5h.
class Sequencer {
public:
    static constexpr std::uint16_t indexPort = 0x3C4;
    static constexpr std::uint16_t dataPort = 0x3C5;

    static constexpr std::uint8_t reset = 0x00;           // Reset (synchronous and asynchronous)
    static constexpr std::uint8_t clockingMode = 0x01;    // Clocking Mode
    static constexpr std::uint8_t mapMaskIndex = 0x02;    // Map Mask: planes that CPU writes reach
    static constexpr std::uint8_t characterMapSelect = 0x03;  // Character Map Select
    static constexpr std::uint8_t memoryModeIndex = 0x04;  // Memory Mode: chain-4, odd/even

    void writeIndex(std::uint8_t value) { index_.set(value); }
    std::uint8_t readIndex() const { return index_.get(); }
    void writeData(std::uint8_t value) {
        const std::uint8_t i = index_.get() & 0x07;
        if (i < RegisterFile<5>::count) registers_.set(i, value);
    }
    std::uint8_t readData() const {
        const std::uint8_t i = index_.get() & 0x07;
        return i < RegisterFile<5>::count ? registers_.get(i) : 0xFF;
    }

    std::uint8_t get(std::uint8_t index) const { return registers_.get(index); }
    void set(std::uint8_t index, std::uint8_t value) { registers_.set(index, value); }

    std::uint8_t mapMask() const { return registers_.get(mapMaskIndex) & 0x0F; }
    bool chain4() const { return registers_.bit(memoryModeIndex, 3); }

private:
    IndexRegister index_;
    RegisterFile<5> registers_;
};

}  // namespace pc

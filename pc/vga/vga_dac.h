#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "pc/vga/change_counter.h"

namespace pc {

// One DAC entry: three 6-bit levels.
struct DacColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const DacColour&, const DacColour&) = default;
};

// The VGA DAC: 256 entries of 6-bit red, green and blue. Ports 3C8h (write index), 3C7h (read
// index when written, DAC state when read), 3C9h (data, three accesses an entry, then the index
// moves on) and 3C6h (pixel mask). An entry is stored as one atomic word, so the refresh never
// sees half an entry. Every write of an entry or of the mask is counted, for the front ends.
class Dac {
  public:
    static constexpr std::uint16_t pixelMaskPort = 0x3C6;
    static constexpr std::uint16_t readIndexPort = 0x3C7;
    static constexpr std::uint16_t writeIndexPort = 0x3C8;
    static constexpr std::uint16_t dataPort = 0x3C9;
    static constexpr std::size_t entryCount = 256;
    // The DAC State register (3C7h read): which index port was written last.
    static constexpr std::uint8_t stateWriting = 0x00;
    static constexpr std::uint8_t stateReading = 0x03;

    void setWriteIndex(std::uint8_t index) {
        writeIndex_ = index;
        writeComponent_ = 0;
        state_ = stateWriting;
    }
    void setReadIndex(std::uint8_t index) {
        readIndex_ = index;
        readComponent_ = 0;
        state_ = stateReading;
    }
    std::uint8_t writeIndex() const { return writeIndex_; }
    std::uint8_t state() const { return state_; }

    void writeData(std::uint8_t value) {
        pending_[writeComponent_] = value & 0x3F;
        if (++writeComponent_ == 3) {
            set(writeIndex_, DacColour{pending_[0], pending_[1], pending_[2]});
            writeComponent_ = 0;
            ++writeIndex_;
        }
    }
    std::uint8_t readData() {
        const DacColour c = get(readIndex_);
        const std::uint8_t levels[3] = {c.red, c.green, c.blue};
        const std::uint8_t value = levels[readComponent_];
        if (++readComponent_ == 3) {
            readComponent_ = 0;
            ++readIndex_;
        }
        return value;
    }

    DacColour get(std::uint8_t index) const {
        const std::uint32_t packed = entries_[index].load(std::memory_order_relaxed);
        return DacColour{static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
                         static_cast<std::uint8_t>(packed >> 16)};
    }
    void set(std::uint8_t index, DacColour colour) {
        const std::uint32_t packed = std::uint32_t{colour.red} |
                                     (std::uint32_t{colour.green} << 8) |
                                     (std::uint32_t{colour.blue} << 16);
        entries_[index].store(packed, std::memory_order_relaxed);
        changes_.note();
    }

    std::uint8_t pixelMask() const { return pixelMask_.load(std::memory_order_relaxed); }
    void setPixelMask(std::uint8_t mask) {
        pixelMask_.store(mask, std::memory_order_relaxed);
        changes_.note();
    }
    std::uint64_t changes() const { return changes_.count(); }

  private:
    // The index latches and the pending components belong to the program's thread alone.
    std::uint8_t writeIndex_ = 0;
    std::uint8_t writeComponent_ = 0;
    std::uint8_t readIndex_ = 0;
    std::uint8_t readComponent_ = 0;
    std::uint8_t state_ = stateWriting;
    std::array<std::uint8_t, 3> pending_{};
    std::array<std::atomic<std::uint32_t>, entryCount> entries_{};
    std::atomic<std::uint8_t> pixelMask_{0xFF};
    ChangeCounter changes_;
};

}  // namespace pc

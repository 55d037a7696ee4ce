#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/graphics_window.h"
#include "pc/linear_address.h"
#include "pc/pace/pace.h"
#include "pc/relaxed_byte.h"
#include "pc/vga/change_counter.h"
#include "pc/zeroed_bytes.h"

namespace pc {

// The first megabyte of the machine. The 64 KB graphics window at A000h goes to the display
// adapter; everything else, the text memory at B000h and B800h included, is plain memory.
// The front ends read the text memory and the BIOS data area while the program writes them,
// so every single access is a relaxed atomic one: a torn screen is possible, a race is not.
class Memory {
  public:
    static constexpr std::size_t sizeBytes = 0x100000;
    static constexpr Linear graphicsWindow = 0xA0000;
    static constexpr Linear graphicsWindowBytes = 0x10000;

    // The text memory of the monochrome and colour adapters, after the graphics window.
    static constexpr Linear textMemory = 0xB0000;
    static constexpr Linear textMemoryBytes = 0x10000;

    // Every store into video memory is charged to the pace: it crosses the bus to the adapter.
    // The text memory is the adapter's on the PC too: the stores there count as its changes.
    Memory(GraphicsWindow& window, ChangeCounter& textMemoryStores, Pace& pace)
        : window_(window), textMemoryStores_(textMemoryStores), pace_(pace) {}
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    std::uint8_t read8(Linear address) const {
        if (address - graphicsWindow < graphicsWindowBytes) {
            return window_.windowRead(address - graphicsWindow);
        }
        return loadRelaxed(bytes_[address & (sizeBytes - 1)]);
    }
    void write8(Linear address, std::uint8_t value) {
        if (address - graphicsWindow < graphicsWindowBytes) {
            pace_.charge(Cost::videoStore);
            window_.windowWrite(address - graphicsWindow, value);
            return;
        }
        if (address - textMemory < textMemoryBytes) {
            pace_.charge(Cost::videoStore);
            storeRelaxed(bytes_[address], value);
            textMemoryStores_.note();
            return;
        }
        storeRelaxed(bytes_[address & (sizeBytes - 1)], value);
    }
    std::uint8_t read8(std::uint16_t segment, std::uint16_t offset) const {
        return read8(linear(segment, offset));
    }
    void write8(std::uint16_t segment, std::uint16_t offset, std::uint8_t value) {
        write8(linear(segment, offset), value);
    }

    // Little-endian words and doublewords, a byte at a time, as the 8086 bus delivers them.
    std::uint16_t read16(Linear address) const {
        return static_cast<std::uint16_t>(read8(address) | (read8(address + 1) << 8));
    }
    void write16(Linear address, std::uint16_t value) {
        write8(address, static_cast<std::uint8_t>(value));
        write8(address + 1, static_cast<std::uint8_t>(value >> 8));
    }
    std::uint32_t read32(Linear address) const {
        return read16(address) | (std::uint32_t{read16(address + 2)} << 16);
    }
    void write32(Linear address, std::uint32_t value) {
        write16(address, static_cast<std::uint16_t>(value));
        write16(address + 2, static_cast<std::uint16_t>(value >> 16));
    }
    std::uint16_t read16(std::uint16_t segment, std::uint16_t offset) const {
        return read16(linear(segment, offset));
    }
    void write16(std::uint16_t segment, std::uint16_t offset, std::uint16_t value) {
        write16(linear(segment, offset), value);
    }

    void copyIn(Linear address, std::span<const std::uint8_t> data) {
        for (std::size_t i = 0; i < data.size(); ++i)
            write8(address + static_cast<Linear>(i), data[i]);
    }
    void copyOut(Linear address, std::span<std::uint8_t> data) const {
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = read8(address + static_cast<Linear>(i));
    }

    // Conventional memory as host bytes, for DOS reads that land straight in a program's
    // buffer. Only for memory below the video windows, which no front end reads.
    std::span<std::uint8_t> conventional(Linear address, std::size_t count) {
        return bytes_.all().subspan(address, count);
    }

  private:
    GraphicsWindow& window_;
    ChangeCounter& textMemoryStores_;
    Pace& pace_;
    ZeroedBytes bytes_{sizeBytes};
};

}  // namespace pc

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/linear_address.h"

namespace pc {

// The first megabyte as the services and the front ends reach it: bytes by linear address or
// segment and offset, and the few regions whose place the PC fixes. What stands behind an
// address, plain memory or the display adapter, is the memory's own affair, so that a change
// to it rebuilds only the machine.
class MemoryBus {
  public:
    MemoryBus() = default;
    MemoryBus(const MemoryBus&) = delete;
    MemoryBus& operator=(const MemoryBus&) = delete;

    static constexpr std::size_t sizeBytes = 0x100000;
    static constexpr Linear graphicsWindow = 0xA0000;
    static constexpr Linear graphicsWindowBytes = 0x10000;

    // The text memory of the monochrome and colour adapters, after the graphics window.
    static constexpr Linear textMemory = 0xB0000;
    static constexpr Linear textMemoryBytes = 0x10000;

    virtual std::uint8_t read8(Linear address) const = 0;
    virtual void write8(Linear address, std::uint8_t value) = 0;

    // A run of bytes from the address upward in one call, each byte as read8 and write8 take
    // it, for the loops that move many.
    virtual void copyIn(Linear address, std::span<const std::uint8_t> data) = 0;
    virtual void copyOut(Linear address, std::span<std::uint8_t> data) const = 0;

    // Conventional memory as host bytes, for DOS reads that land straight in a program's
    // buffer. Only for memory below the video windows, which no front end reads.
    virtual std::span<std::uint8_t> conventional(Linear address, std::size_t count) = 0;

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

    // The machine holds its memory by this interface alone.
    virtual ~MemoryBus() = default;
};

}  // namespace pc

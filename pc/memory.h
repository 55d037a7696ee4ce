#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/graphics_window.h"
#include "pc/linear_address.h"
#include "pc/memory_bus.h"
#include "pc/pace/pace.h"
#include "pc/relaxed_byte.h"
#include "pc/vga/change_counter.h"
#include "pc/zeroed_bytes.h"

namespace pc {

// The first megabyte of the machine. The 64 KB graphics window at A000h goes to the display
// adapter; everything else, the text memory at B000h and B800h included, is plain memory.
// The front ends read the text memory and the BIOS data area while the program writes them,
// so every single access is a relaxed atomic one: a torn screen is possible, a race is not.
class Memory final : public MemoryBus {
  public:
    // Every store into video memory is charged to the pace: it crosses the bus to the adapter.
    // The text memory is the adapter's on the PC too: the stores there count as its changes.
    Memory(GraphicsWindow& window, ChangeCounter& textMemoryStores, Pace& pace)
        : window_(window), textMemoryStores_(textMemoryStores), pace_(pace) {}

    // The segment:offset forms, which the bus builds on the linear ones.
    using MemoryBus::read8;
    using MemoryBus::write8;

    std::uint8_t read8(Linear address) const override { return load(address); }
    void write8(Linear address, std::uint8_t value) override { store(address, value); }

    void copyIn(Linear address, std::span<const std::uint8_t> data) override {
        for (std::size_t i = 0; i < data.size(); ++i)
            store(address + static_cast<Linear>(i), data[i]);
    }
    void copyOut(Linear address, std::span<std::uint8_t> data) const override {
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = load(address + static_cast<Linear>(i));
    }

    std::span<std::uint8_t> conventional(Linear address, std::size_t count) override {
        return bytes_.all().subspan(address, count);
    }

  private:
    std::uint8_t load(Linear address) const {
        if (address - graphicsWindow < graphicsWindowBytes) {
            return window_.windowRead(address - graphicsWindow);
        }
        return loadRelaxed(bytes_[address & (sizeBytes - 1)]);
    }
    void store(Linear address, std::uint8_t value) {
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

    GraphicsWindow& window_;
    ChangeCounter& textMemoryStores_;
    Pace& pace_;
    ZeroedBytes bytes_{sizeBytes};
};

}  // namespace pc

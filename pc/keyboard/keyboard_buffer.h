#pragma once

#include <cstdint>
#include <optional>

#include "pc/memory_bus.h"

namespace pc {

// The BIOS type-ahead buffer in the data area: a ring of 16 words between the offsets at
// 0040:0080h and 0040:0082h, taken from the head (0040:001Ah) and filled at the tail
// (0040:001Ch). Head equal to tail means empty, so 15 keys fit; a key that finds it full is
// dropped, as the BIOS drops it. The caller has interrupts disabled, as the BIOS has.
class KeyboardBuffer {
  public:
    explicit KeyboardBuffer(MemoryBus& memory) : memory_(memory) {}

    // The power-on layout: the buffer at 001Eh-003Dh, empty.
    void reset();
    // Returns false when the buffer is full and the word was dropped.
    bool store(std::uint16_t keyWord);
    std::optional<std::uint16_t> peek() const;
    // Removes the word at the head; does nothing when empty.
    void drop();
    void flush();

  private:
    std::uint16_t next(std::uint16_t offset) const;

    MemoryBus& memory_;
};

}  // namespace pc

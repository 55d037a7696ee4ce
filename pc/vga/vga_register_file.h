#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "pc/vga/change_counter.h"

namespace pc {

// A bank of 8-bit registers behind one index port. The program writes them and the display
// refresh reads them from another thread, so each register is an atomic with relaxed order.
// Every write is counted, for the front ends to see that the picture may have changed.
template <std::size_t Count>
class RegisterFile {
  public:
    static constexpr std::size_t count = Count;

    std::uint8_t get(std::size_t index) const {
        return registers_[index].load(std::memory_order_relaxed);
    }
    void set(std::size_t index, std::uint8_t value) {
        registers_[index].store(value, std::memory_order_relaxed);
        changes_.note();
    }
    std::uint64_t changes() const { return changes_.count(); }

  private:
    std::array<std::atomic<std::uint8_t>, Count> registers_{};
    ChangeCounter changes_;
};

// The index register in front of a bank: it keeps every bit written, and only the low bits
// choose a register.
class IndexRegister {
  public:
    std::uint8_t get() const { return value_.load(std::memory_order_relaxed); }
    void set(std::uint8_t value) { value_.store(value, std::memory_order_relaxed); }

  private:
    std::atomic<std::uint8_t> value_{0};
};

// A bank of registers behind an index port and a data port. The index keeps every bit written;
// the bits of IndexMask choose a register, and an index past the bank selects none: a write to
// it is lost and a read gives FFh.
template <std::uint8_t Count, std::uint8_t IndexMask>
class IndexedRegisters {
  public:
    static constexpr std::uint8_t registerCount = Count;
    static constexpr std::uint8_t indexMask = IndexMask;

    void writeIndex(std::uint8_t value) { index_.set(value); }
    std::uint8_t readIndex() const { return index_.get(); }
    void writeData(std::uint8_t value) {
        const std::uint8_t i = selected();
        if (i < Count) registers_.set(i, value);
    }
    std::uint8_t readData() const {
        const std::uint8_t i = selected();
        return i < Count ? registers_.get(i) : 0xFF;
    }

    std::uint8_t get(std::uint8_t index) const { return registers_.get(index); }
    void set(std::uint8_t index, std::uint8_t value) { registers_.set(index, value); }
    // The writes to the registers; the index alone changes nothing that is shown.
    std::uint64_t changes() const { return registers_.changes(); }

  protected:
    std::uint8_t selected() const { return index_.get() & IndexMask; }

  private:
    IndexRegister index_;
    RegisterFile<Count> registers_;
};

}  // namespace pc

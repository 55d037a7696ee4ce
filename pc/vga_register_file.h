#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pc {

// A bank of 8-bit registers behind one index port. The program writes them and the display
// refresh reads them from another thread, so each register is an atomic with relaxed order.
template <std::size_t Count>
class RegisterFile {
  public:
    static constexpr std::size_t count = Count;

    std::uint8_t get(std::size_t index) const {
        return registers_[index].load(std::memory_order_relaxed);
    }
    void set(std::size_t index, std::uint8_t value) {
        registers_[index].store(value, std::memory_order_relaxed);
    }

  private:
    std::array<std::atomic<std::uint8_t>, Count> registers_{};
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

}  // namespace pc

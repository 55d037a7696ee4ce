/*
 * Keeps each register as one 16-bit integer and works out its byte halves on demand, so a half and
 * its whole cannot disagree. The getters go through low and high; the setters go through withLow
 * and withHigh, which replace one byte and keep the other.
 */
#pragma once

#include <cstdint>

namespace pc {

// The processor registers that an interrupt service reads and answers in, as the old code
// loaded them before an INT instruction. Flags are the two that the services report through.
struct Registers {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
    std::uint16_t si = 0;
    std::uint16_t di = 0;
    std::uint16_t bp = 0;
    std::uint16_t ds = 0;
    std::uint16_t es = 0;
    // No byte setter touches carry or zero; code that reports through them has to assign them
    // itself.
    bool carry = false;
    bool zero = false;

    static constexpr std::uint8_t low(std::uint16_t r) { return static_cast<std::uint8_t>(r); }
    static constexpr std::uint8_t high(std::uint16_t r) {
        return static_cast<std::uint8_t>(r >> 8);
    }
    // The mask keeps the high byte: withLow(0x1234, 0xFF) gives 0x12FF.
    static constexpr std::uint16_t withLow(std::uint16_t r, std::uint8_t v) {
        return static_cast<std::uint16_t>((r & 0xFF00) | v);
    }
    // v is promoted to int before the shift, so its bits survive: withHigh(0x1234, 0xAB) is 0x0034
    // | 0xAB00, or 0xAB34.
    static constexpr std::uint16_t withHigh(std::uint16_t r, std::uint8_t v) {
        return static_cast<std::uint16_t>((r & 0x00FF) | (v << 8));
    }

    constexpr std::uint8_t al() const { return low(ax); }
    constexpr std::uint8_t ah() const { return high(ax); }
    constexpr std::uint8_t bl() const { return low(bx); }
    constexpr std::uint8_t bh() const { return high(bx); }
    constexpr std::uint8_t cl() const { return low(cx); }
    constexpr std::uint8_t ch() const { return high(cx); }
    constexpr std::uint8_t dl() const { return low(dx); }
    constexpr std::uint8_t dh() const { return high(dx); }
    constexpr void setAl(std::uint8_t v) { ax = withLow(ax, v); }
    constexpr void setAh(std::uint8_t v) { ax = withHigh(ax, v); }
    constexpr void setBl(std::uint8_t v) { bx = withLow(bx, v); }
    constexpr void setBh(std::uint8_t v) { bx = withHigh(bx, v); }
    constexpr void setCl(std::uint8_t v) { cx = withLow(cx, v); }
    constexpr void setCh(std::uint8_t v) { cx = withHigh(cx, v); }
    constexpr void setDl(std::uint8_t v) { dx = withLow(dx, v); }
    constexpr void setDh(std::uint8_t v) { dx = withHigh(dx, v); }
};

}  // namespace pc

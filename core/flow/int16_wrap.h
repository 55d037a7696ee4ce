#pragma once

#include <cstdint>

namespace core {

// The viewer's integers are 16-bit two's complement and wrap silently, as the processor's
// 16-bit registers do. Arithmetic is done in int and brought back with this conversion, which
// is defined modulo 2^16; signed overflow never happens.
constexpr std::int16_t wrap16(int value) {
    return static_cast<std::int16_t>(value);
}

}  // namespace core

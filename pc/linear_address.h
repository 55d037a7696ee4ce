#pragma once

#include <cstdint>

namespace pc {

// A real-mode address: segment times 16 plus offset, wrapped at 1 MB as on an 8086.
using Linear = std::uint32_t;

constexpr Linear linear(std::uint16_t segment, std::uint16_t offset) {
    return ((Linear{segment} << 4) + offset) & 0xFFFFF;
}

}  // namespace pc

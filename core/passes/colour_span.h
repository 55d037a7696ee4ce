#pragma once

#include <cstdint>

namespace core {

// The palette registers in use: low is the lowest colour index drawn for a non-zero altitude,
// high the highest index drawn at all. A span with low above high is empty.
struct ColourSpan {
    std::int16_t low = 0;
    std::int16_t high = 0;

    friend bool operator==(const ColourSpan&, const ColourSpan&) = default;
};

// Every register but 0, loaded before anything is drawn so that every index has a colour.
constexpr ColourSpan everyIndexButZero{.low = 1, .high = 255};
// The span before the first sample: any index drawn widens it.
constexpr ColourSpan emptySpan{.low = 255, .high = 0};

}  // namespace core

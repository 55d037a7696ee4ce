#pragma once

#include <cstdint>

namespace core {

// The lowest and highest altitude of the block, found by the survey pass. The start values
// make the first sample below 25000 the lowest, and keep the highest at 0 for a block that
// never rises above it.
struct AltitudeRange {
    static constexpr std::int16_t lowestAtStart = 25000;
    static constexpr std::int16_t highestAtStart = 0;

    std::int16_t lowest = lowestAtStart;
    std::int16_t highest = highestAtStart;

    // The two tests are exclusive: a sample that lowers lowest is not compared with highest.
    void take(std::int16_t altitude) {
        if (altitude < lowest) {
            lowest = altitude;
        } else if (altitude > highest) {
            highest = altitude;
        }
    }
};

}  // namespace core

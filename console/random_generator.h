#pragma once

#include <cstdint>

namespace console {

// The random-number generator that the gradients start from: a 24-bit linear congruential
// generator, seeded from the high words of a double.
class RandomGenerator {
  public:
    // The high words of the double (bytes 4-5 and 6-7, little-endian) mixed into seed bits
    // 8-23; bits 0-7 keep theirs.
    void seed(double value);
    // The next number in [0, 1), in steps of 2^-24.
    float next();

  private:
    std::uint32_t seed_ = 0x050000;
};

}  // namespace console

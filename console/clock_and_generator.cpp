// The clock from DOS's time of day and the random-number generator that the gradients start
// from.

#include <bit>

#include "console/console.h"
#include "console/console_parts.h"
#include "console/random_generator.h"
#include "console/service_calls.h"
#include "pc/dos/dos_functions.h"

namespace console {

namespace {

constexpr std::uint32_t seedMask = 0xFFFFFF;  // 24 bits
constexpr std::uint64_t multiplier = 0xFD43FD;
constexpr std::uint64_t increment = 0xC39EC3;
constexpr float seedRange = 16777216.0f;  // 2^24
constexpr std::uint32_t lowSeedByte = 0xFF;
constexpr int hundredthsPerSecond = 100;

// The bits of a double: std::bit_cast, or the builtin it is made of where the standard library
// lacks it (emscripten's).
std::uint64_t bitsOf(double value) {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<std::uint64_t>(value);
#else
    return __builtin_bit_cast(std::uint64_t, value);
#endif
}

}  // namespace

void RandomGenerator::seed(double value) {
    const std::uint64_t bits = bitsOf(value);
    const auto word4 = static_cast<std::uint16_t>(bits >> 32);
    const auto word6 = static_cast<std::uint16_t>(bits >> 48);
    const std::uint32_t mixed = static_cast<std::uint32_t>(word4 ^ word6) << 8;
    seed_ = (seed_ & lowSeedByte) | mixed;
}

float RandomGenerator::next() {
    seed_ = static_cast<std::uint32_t>((seed_ * multiplier + increment) & seedMask);
    return static_cast<float>(seed_) / seedRange;
}

float Console::clockSeconds() const {
    parts_->use();
    pc::Registers query;
    query.setAh(pc::dosFunctions::getTime);
    const pc::Registers time = callDos(machine_, query);
    const std::int32_t hundredths =
        ((time.ch() * 60 + time.cl()) * 60 + time.dh()) * hundredthsPerSecond + time.dl();
    return static_cast<float>(static_cast<double>(hundredths) / hundredthsPerSecond);
}

void Console::seedRandom(double value) {
    parts_->use().random.seed(value);
}

float Console::nextRandom() {
    return parts_->use().random.next();
}

}  // namespace console

// The conversion of a field's text to an altitude, numericValue and then roundToInt16, on any
// bytes. Overflow and Type mismatch are outcomes the conversion defines; any other way out of
// it, and any broken property below, is a finding.

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/tiles/numeric_value.h"
#include "core/tiles/round_to_int16.h"
#include "fuzz/finding.h"
#include "fuzz/plain_decimal.h"

namespace {

using errors::ErrorNumber;
using errors::RunTimeError;

constexpr double lowestInt16 = -32768.0;
constexpr double highestInt16 = 32767.0;

struct Conversion {
    double value = 0.0;
    std::optional<ErrorNumber> error;

    bool operator==(const Conversion& other) const {
        return std::bit_cast<std::uint64_t>(value) == std::bit_cast<std::uint64_t>(other.value) &&
               error == other.error;
    }
};

Conversion convert(std::string_view text) {
    try {
        return {core::numericValue(text), std::nullopt};
    } catch (const RunTimeError& error) {
        fuzz::check(
            error.number() == ErrorNumber::overflow || error.number() == ErrorNumber::typeMismatch,
            "numericValue raised an error other than Overflow or Type mismatch");
        return {0.0, error.number()};
    }
}

// roundToInt16 against the C library's rounding to the nearest with ties to even, which is the
// default rounding mode: it succeeds exactly when that integer is a 16-bit one, and gives it.
void checkRounding(double value) {
    const double nearest = std::nearbyint(value);
    const bool fits = nearest >= lowestInt16 && nearest <= highestInt16;
    try {
        const std::int16_t rounded = core::roundToInt16(value);
        fuzz::check(fits, "roundToInt16 gave a value whose nearest integer is not 16-bit");
        fuzz::check(rounded == nearest, "roundToInt16 did not round to the nearest, ties to even");
    } catch (const RunTimeError& error) {
        fuzz::check(error.number() == ErrorNumber::overflow,
                    "roundToInt16 raised an error other than Overflow");
        fuzz::check(!fits, "roundToInt16 refused a value that rounds into -32768..32767");
    }
}

void checkAgainstStrtod(std::string_view text, const Conversion& conversion) {
    const std::optional<fuzz::PlainDecimal> plain = fuzz::plainDecimal(text);
    if (!plain) return;
    if (plain->beyondRange) {
        fuzz::check(conversion.error == ErrorNumber::overflow,
                    "a plain decimal beyond the double range did not raise Overflow");
        return;
    }
    fuzz::check(!conversion.error, "a plain decimal within the double range raised an error");
    fuzz::check(conversion.value == plain->value, "a plain decimal converted unlike strtod");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Conversion conversion = convert(text);
    fuzz::check(convert(text) == conversion, "numericValue gave two answers for one text");
    checkAgainstStrtod(text, conversion);
    if (conversion.error) return 0;
    fuzz::check(std::isfinite(conversion.value), "numericValue gave an infinity or a NaN");
    checkRounding(conversion.value);
    return 0;
}

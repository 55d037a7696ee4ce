#pragma once

#include <optional>
#include <string_view>

namespace fuzz {

// The C library's reading of a text that is nothing but a plain decimal number: a sign, digits
// with at most one point, and an optional E or D exponent of its own sign and digits, without
// blanks or type marks. Such a text must convert as strtod reads it, which makes strtod an
// independent check of the rounding. Nothing for any other text.
struct PlainDecimal {
    double value = 0.0;
    bool beyondRange = false;  // strtod gave an infinity: the conversion must raise Overflow
};
std::optional<PlainDecimal> plainDecimal(std::string_view text);

}  // namespace fuzz

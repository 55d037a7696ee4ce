/*
 * Walks the text once, part by part, with an index that each matched part moves on, and calls
 * strtod only when the index has reached the end. strtod alone would also accept leading blanks,
 * hexadecimal, infinities and NaNs, and would stop quietly at trailing text.
 */
#include "fuzz/plain_decimal.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace fuzz {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isSign(char c) {
    return c == '+' || c == '-';
}

// The length of a run of digits at the start of the text.
std::size_t digitsAt(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && isDigit(text[n])) ++n;
    return n;
}

}  // namespace

std::optional<PlainDecimal> plainDecimal(std::string_view text) {
    std::string copy(text);
    std::size_t at = 0;
    if (at < copy.size() && isSign(copy[at])) ++at;
    const std::size_t integerDigits = digitsAt(std::string_view(copy).substr(at));
    at += integerDigits;
    std::size_t fractionDigits = 0;
    if (at < copy.size() && copy[at] == '.') {
        ++at;
        fractionDigits = digitsAt(std::string_view(copy).substr(at));
        at += fractionDigits;
    }
    // A lone sign or point ends here, while "5." and ".5" pass with one digit each.
    if (integerDigits + fractionDigits == 0) return std::nullopt;
    if (at < copy.size() &&
        (copy[at] == 'E' || copy[at] == 'e' || copy[at] == 'D' || copy[at] == 'd')) {
        copy[at++] = 'e';  // strtod knows no D
        if (at < copy.size() && isSign(copy[at])) ++at;
        // The exponent's digits may be absent: "1E+" passes, and strtod then reads just the 1.
        at += digitsAt(std::string_view(copy).substr(at));
    }
    if (at != copy.size()) return std::nullopt;
    const double value = std::strtod(copy.c_str(), nullptr);
    return PlainDecimal{value, std::isinf(value)};
}

}  // namespace fuzz

#include "core/tiles/numeric_value.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace core {

namespace {

using errors::ErrorNumber;
using errors::RunTimeError;

// A double is decided by at most 767 significant decimal digits; beyond those, the digits
// dropped only matter as "something non-zero follows", which one extra digit 1 stands for.
constexpr std::size_t keptDigits = 800;
// Exponents far beyond the double range are all the same to the conversion; saturating them
// keeps the arithmetic on them from overflowing.
constexpr std::int64_t exponentLimit = 1'000'000'000;
constexpr int largestBinaryExponent = 1024;  // 2^1024 is the first power beyond a double
constexpr int bitsPerWord = 64;
constexpr double lowestInt16 = -32768.0;
constexpr double highestInt16 = 32767.0;

// Decimal digits with "e" and a power, [first, last) with room for a NUL after it, as the
// correctly rounded double; out of range when it rounds to zero or beyond the largest double.
// std::from_chars where the standard library converts floating point with it; else
// (emscripten's) strtod, which rounds alike in the "C" locale that such a build never leaves.
std::errc convertDecimal(char* first, char* last, double& result) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, result).ec;
#else
    *last = '\0';
    errno = 0;
    result = std::strtod(first, nullptr);
    const bool outOfRange = errno == ERANGE && (result == 0.0 || std::isinf(result));
    return outOfRange ? std::errc::result_out_of_range : std::errc{};
#endif
}

// The quick conversion: up to 15 significant digits are an exact integer in a double, and so is
// every power of ten up to 10^22, so one multiplication or division by it is correctly rounded.
constexpr std::size_t quickDigits = 15;
constexpr std::array<double, 23> exactPowersOfTen{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t quickPowerLimit = 22;

constexpr char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// The blanks that a decimal number may hold anywhere in it.
constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// The blanks looked past for the "&" of a hexadecimal or octal number: no carriage return.
constexpr bool isLeadingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
constexpr bool isSign(char c) {
    return c == '+' || c == '-';
}

// The text read one character at a time; past its end it reads NUL, which ends every number.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void advance() { ++at_; }
    void skipBlanks() {
        while (isBlank(peek())) advance();
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// Whether a number was written with a point or an exponent, which the integer marks refuse.
enum class Form { whole, fractional };

void checkTypeMark(char mark, Form form, double value, const Where& where) {
    const bool fractional = form == Form::fractional;
    const bool outsideInt16 = value < lowestInt16 || value > highestInt16;
    if ((mark == '%' && (fractional || outsideInt16)) || (mark == '&' && fractional)) {
        throw RunTimeError(ErrorNumber::typeMismatch, where);
    }
}

// The significant decimal digits of a number and the power of ten that scales them.
class DecimalDigits {
  public:
    enum class Place { integerPart, fractionPart };

    void add(char digit, Place place) {
        const bool fraction = place == Place::fractionPart;
        if (count_ == 0 && digit == '0') {
            if (fraction) --scale_;
            return;
        }
        if (count_ < keptDigits) {
            if (count_ < quickDigits)
                mantissa_ = mantissa_ * 10 + static_cast<unsigned>(digit - '0');
            digits_[count_++] = digit;
            if (fraction) --scale_;
            return;
        }
        if (digit != '0') dropped_ = true;
        if (!fraction) ++scale_;
    }

    // The digits times ten to the exponent, correctly rounded to double precision.
    double value(std::int64_t exponent, const Where& where) {
        if (count_ == 0) return 0.0;
        if (count_ <= quickDigits && !dropped_) {
            const std::int64_t power = scale_ + std::clamp(exponent, -exponentLimit, exponentLimit);
            const auto mantissa = static_cast<double>(mantissa_);
            if (power >= 0 && power <= quickPowerLimit) return mantissa * exactPowersOfTen[power];
            if (power < 0 && power >= -quickPowerLimit) return mantissa / exactPowersOfTen[-power];
        }
        std::size_t length = count_;
        std::int64_t power = scale_;
        if (dropped_) {
            digits_[length++] = '1';
            --power;
        }
        power = std::clamp(power + exponent, -exponentLimit, exponentLimit);
        char* end = digits_.data() + length;
        *end++ = 'e';
        end = std::to_chars(end, digits_.data() + digits_.size(), power).ptr;
        double result = 0.0;
        const std::errc error = convertDecimal(digits_.data(), end, result);
        if (error != std::errc::result_out_of_range) return result;
        // Out of range above or below: the decimal magnitude of the number tells which.
        if (static_cast<std::int64_t>(count_) + power > 0) {
            throw RunTimeError(ErrorNumber::overflow, where);
        }
        return 0.0;
    }

  private:
    // The kept digits, one for the digit that stands for the dropped ones, "e" and the power.
    // Only what add() has written is ever read, so the buffer is not cleared first: this runs
    // for every sample.
    std::array<char, keptDigits + 1 + 1 + 24> digits_;
    std::uint64_t mantissa_ = 0;  // the first quickDigits digits as a number
    std::size_t count_ = 0;
    std::int64_t scale_ = 0;
    bool dropped_ = false;
};

// The digits of an &H or &O number as a 64-bit word and a count of low bits shifted out.
class RadixDigits {
  public:
    explicit RadixDigits(int bitsPerDigit) : bitsPerDigit_(bitsPerDigit) {}

    void add(unsigned digit) {
        any_ = true;
        if ((word_ >> (bitsPerWord - bitsPerDigit_)) == 0) {
            word_ = (word_ << bitsPerDigit_) | digit;
            return;
        }
        // The word's lowest bit lies far below a double's precision; keeping it set when
        // anything non-zero was shifted out keeps the rounding right.
        droppedBits_ = std::min<std::int64_t>(droppedBits_ + bitsPerDigit_, exponentLimit);
        if (digit != 0) word_ |= 1;
    }
    bool any() const { return any_; }

    double value(const Where& where) const {
        const double top = static_cast<double>(word_);
        if (droppedBits_ == 0) return top;
        if (std::ilogb(top) + droppedBits_ >= largestBinaryExponent) {
            throw RunTimeError(ErrorNumber::overflow, where);
        }
        return std::ldexp(top, static_cast<int>(droppedBits_));
    }

  private:
    int bitsPerDigit_;
    std::uint64_t word_ = 0;
    std::int64_t droppedBits_ = 0;
    bool any_ = false;
};

constexpr int hexadecimalBits = 4;
constexpr int octalBits = 3;
constexpr unsigned notADigit = 16;

unsigned digitValue(char c, int bitsPerDigit) {
    const char u = upper(c);
    unsigned value = notADigit;
    if (isDigit(u)) value = static_cast<unsigned>(u - '0');
    if (u >= 'A' && u <= 'F') value = static_cast<unsigned>(u - 'A' + 10);
    return value < (1u << bitsPerDigit) ? value : notADigit;
}

// "&H" hexadecimal, "&O" or a bare "&" octal, an optional sign, then the digits; nothing is
// skipped, and a type mark must follow the last digit directly.
double radixValue(Scanner& scan, const Where& where) {
    scan.advance();  // the "&"
    int bitsPerDigit = octalBits;
    if (upper(scan.peek()) == 'H') {
        bitsPerDigit = hexadecimalBits;
        scan.advance();
    } else if (upper(scan.peek()) == 'O') {
        scan.advance();
    }
    bool negative = false;
    if (isSign(scan.peek())) {
        negative = scan.peek() == '-';
        scan.advance();
    }
    RadixDigits digits(bitsPerDigit);
    for (unsigned d = digitValue(scan.peek(), bitsPerDigit); d != notADigit;
         d = digitValue(scan.peek(), bitsPerDigit)) {
        digits.add(d);
        scan.advance();
    }
    if (!digits.any()) return 0.0;
    const double magnitude = digits.value(where);
    const double value = negative ? -magnitude : magnitude;
    checkTypeMark(scan.peek(), Form::whole, value, where);
    return value;
}

// The digits of an exponent after its letter, with blanks skipped; none at all is exponent 0.
std::int64_t exponentValue(Scanner& scan) {
    scan.skipBlanks();
    bool negative = false;
    if (isSign(scan.peek())) {
        negative = scan.peek() == '-';
        scan.advance();
    }
    std::int64_t exponent = 0;
    for (scan.skipBlanks(); isDigit(scan.peek()); scan.skipBlanks()) {
        exponent = std::min(exponent * 10 + (scan.peek() - '0'), exponentLimit);
        scan.advance();
    }
    return negative ? -exponent : exponent;
}

double decimalValue(Scanner& scan, const Where& where) {
    scan.skipBlanks();
    bool negative = false;
    if (isSign(scan.peek())) {
        negative = scan.peek() == '-';
        scan.advance();
    }
    DecimalDigits digits;
    bool point = false;
    bool anyDigit = false;
    for (scan.skipBlanks();; scan.skipBlanks()) {
        const char c = scan.peek();
        if (isDigit(c)) {
            digits.add(
                c, point ? DecimalDigits::Place::fractionPart : DecimalDigits::Place::integerPart);
            anyDigit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        scan.advance();
    }
    if (!anyDigit) return 0.0;
    bool exponentGiven = false;
    std::int64_t exponent = 0;
    if (upper(scan.peek()) == 'E' || upper(scan.peek()) == 'D') {
        exponentGiven = true;
        scan.advance();
        exponent = exponentValue(scan);
    }
    const double magnitude = digits.value(exponent, where);
    const double value = negative ? -magnitude : magnitude;
    scan.skipBlanks();
    checkTypeMark(scan.peek(), (point || exponentGiven) ? Form::fractional : Form::whole, value,
                  where);
    return value;
}

}  // namespace

double numericValue(std::string_view text, const Where& where) {
    std::size_t first = 0;
    while (first < text.size() && isLeadingBlank(text[first])) ++first;
    if (first < text.size() && text[first] == '&') {
        Scanner scan(text.substr(first));
        return radixValue(scan, where);
    }
    Scanner scan(text);
    return decimalValue(scan, where);
}

}  // namespace core

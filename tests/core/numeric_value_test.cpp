/*
 * Fixes how core::numericValue reads a number from text: which blanks it skips, where the number
 * ends and which type marks may follow. Texts with a value go through expectValues; those that
 * must fail are caught one by one to check the error's number and place. The last test passes the
 * result on to core::roundToInt16, the way a tile's fields become samples.
 */
#include "core/tiles/numeric_value.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/tiles/round_to_int16.h"

namespace {

using namespace std::string_literals;
using errors::ErrorNumber;
using errors::RunTimeError;

struct Value {
    std::string text;
    double value;
};

// The comparison is exact, with no tolerance, so the decimal cases test the last bit too.
void expectValues(const std::initializer_list<Value>& cases) {
    for (const Value& c : cases) {
        EXPECT_EQ(core::numericValue(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(NumericValue, DecimalNumbersSkipBlanksAnywhere) {
    expectValues({
        {"  -12", -12},
        {"1 2 3", 123},
        {"+0042", 42},
        {" - 12", -12},
        {"\t1\t2", 12},
        {"\r\n123", 123},
        {"1\r\n23", 123},
        {"12\r\n3", 123},
        {"1 . 5", 1.5},
        {"-9999", -9999},
        {"32767", 32767},
        {".5", 0.5},
        {"5.", 5},
    });
}

// An exponent letter without digits after it changes nothing, so 1E- is 1. A second letter ends
// the number: 1E5E3 stops after 1E5.
TEST(NumericValue, ExponentsOfEitherLetterWithBlanksAround) {
    expectValues({
        {"1E3  ", 1000},
        {"1d3  ", 1000},
        {"1 E 3", 1000},
        {"1E - 2", 0.01},
        {"1e+2", 100},
        {"2.5D1", 25},
        {"1E", 1},
        {"1E+", 1},
        {"1E-", 1},
        {"1EE5", 1},
        {"1E5E3", 100000},
    });
}

TEST(NumericValue, TheNumberEndsAtTheFirstCharacterThatDoesNotFit) {
    // The literal is split after \0 because \034 would be read as one octal escape; the s suffix
    // keeps the zero byte, which ends the number at 12.
    expectValues({
        {"12AB3", 12},
        {"1.5.3", 1.5},
        {"1-2", 1},
        {"1+2", 1},
        {"12\0"s
         "34",
         12},
        {"1,5", 1},
        {"-1.5-", -1.5},
    });
}

TEST(NumericValue, ATextWithoutDigitsIsZero) {
    expectValues({
        {"", 0},
        {"     ", 0},
        {"\0\0\0\0\0"s, 0},
        {"ABCDE", 0},
        {".", 0},
        {"E5", 0},
        {".E5", 0},
        {"-", 0},
        {"+ .", 0},
        {"&", 0},
        {"&H", 0},
        {"&O9", 0},
        {"%", 0},
        {".%", 0},
    });
}

// A sign goes after the base letter: &H-1F is -31, but in -&H10 the & ends a decimal number that
// has no digits yet, giving 0. Without a letter the base is octal, so &78 stops at the 8.
TEST(NumericValue, HexadecimalAndOctalTakeNoBlanks) {
    expectValues({
        {"&HFFF", 4095},
        {"&hfff", 4095},
        {"&7777", 4095},
        {"&O17", 15},
        {"&o17", 15},
        {"&H-1F", -31},
        {"&+17", 15},
        {"  &H10", 16},
        {"\t\n&H10", 16},
        {"&H 1", 0},
        {"&H1 2", 1},
        {"&H1G", 1},
        {"&78", 7},
        {"\r&H10", 0},  // a carriage return is no blank before the "&"
        {"-&H10", 0},
    });
}

TEST(NumericValue, TypeMarksThatFitLeaveTheValue) {
    expectValues({
        {"12%", 12},
        {"12 %", 12},
        {"-32768%", -32768},
        {"12&", 12},
        {"40000&", 40000},
        {"1.5!", 1.5},
        {"1.5#", 1.5},
        {"1E3!", 1000},
        {"&H10%", 16},
        {"&H10&", 16},
        {"&H10 %", 16},
    });
}

TEST(NumericValue, DecimalDigitsAreConvertedCorrectlyRounded) {
    // 9007199254740993 is 2^53 + 1, halfway between two doubles. The zeros show that digits and
    // exponent are weighed together: a 1 with 900 zeros would overflow alone, but E-900 brings it
    // back to 1.
    const std::string zeros(900, '0');
    expectValues({
        {"0.1", 0.1},
        {"9007199254740993", 9007199254740992.0},  // halfway: to even
        {"9007199254740995", 9007199254740996.0},
        {"1" + zeros + "E-900", 1.0},
        {"0." + zeros + "1E901", 1.0},
        // More digits than are kept: a non-zero digit far beyond them still lifts the halfway
        // case over half.
        {"9007199254740993" + zeros + "1E-901", 9007199254740994.0},
        {"1E308", 1e308},
        {"1E-400", 0.0},
        {"1" + zeros + "E-1300", 0.0},
    });
}

struct Failure {
    // Owns its characters, since entries such as "1" + std::string(400, '0') are temporaries that
    // a view would outlive.
    std::string text;
    ErrorNumber number;
};

// A % needs a whole number within 16 bits, written without point or exponent: 1E3% fails although
// 1000 would fit, and &H8000% fails because 32768 does not. 300 hexadecimal Fs come to about
// 2^1200, beyond any finite double.
TEST(NumericValue, FailuresCarryTheCallersPlace) {
    const Failure cases[] = {
        {"1E400", ErrorNumber::overflow},
        {"1D999", ErrorNumber::overflow},
        {"1" + std::string(400, '0'), ErrorNumber::overflow},
        {"-1E400", ErrorNumber::overflow},
        {"1E9999999999999999999999", ErrorNumber::overflow},
        {"&H" + std::string(300, 'F'), ErrorNumber::overflow},
        {"1.5%", ErrorNumber::typeMismatch},
        {"1.5 %", ErrorNumber::typeMismatch},
        {"12.%", ErrorNumber::typeMismatch},
        {"1E3%", ErrorNumber::typeMismatch},
        {"12E%", ErrorNumber::typeMismatch},
        {"40000%", ErrorNumber::typeMismatch},
        {"-32769%", ErrorNumber::typeMismatch},
        {"&H8000%", ErrorNumber::typeMismatch},
        {"1.5&", ErrorNumber::typeMismatch},
        {"1E3&", ErrorNumber::typeMismatch},
    };
    for (const Failure& c : cases) {
        const errors::Where here = errors::Where::current();
        try {
            core::numericValue(c.text, here);
            ADD_FAILURE() << '"' << c.text << "\" gave a value";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number(), c.number) << '"' << c.text << '"';
            EXPECT_EQ(error.site(), errors::CallSite::of(here)) << '"' << c.text << '"';
        }
    }
}

// The fields of a tile as the samples they give.
struct Field {
    std::string_view field;
    std::int16_t sample;
};

TEST(NumericValue, FieldsGiveTheirSamples) {
    const Field cases[] = {
        {"  -12", -12}, {"1 2 3", 123},  {"+0042", 42},    {"2.5  ", 2},     {"3.5  ", 4},
        {"-2.5 ", -2},  {"1E3  ", 1000}, {"1d3  ", 1000},  {"&HFFF", 4095},  {"&7777", 4095},
        {"ABCDE", 0},   {"12AB3", 12},   {"-9999", -9999}, {"32767", 32767}, {"12%  ", 12},
    };
    for (const Field& c : cases) {
        EXPECT_EQ(core::roundToInt16(core::numericValue(c.field)), c.sample) << c.field;
    }
    // Both texts are valid numbers; it is the rounding that throws, as 32768 and 100000 lie above
    // 32767.
    EXPECT_THROW(core::roundToInt16(core::numericValue("32768")), RunTimeError);
    EXPECT_THROW(core::roundToInt16(core::numericValue("1E5  ")), RunTimeError);
}

}  // namespace

#pragma once

#include <string_view>

#include "errors/run_time_error.h"

namespace core {

using errors::Where;

// The numeric value of a text, as the BASIC run time reads a number: the longest beginning of
// the text that forms a decimal number (blanks, tabs, line feeds and carriage returns skipped
// anywhere in it, an E or D exponent) or an &H / &O / & number, with an optional type mark
// ! # % & after it. A text without a digit is 0. Raises "Overflow" for a value beyond the
// double-precision range and "Type mismatch" for a type mark that the number does not fit.
double numericValue(std::string_view text, const Where& where = Where::current());

}  // namespace core

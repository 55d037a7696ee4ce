#pragma once

#include <cstdint>

#include "errors/run_time_error.h"

namespace core {

using errors::Where;

// A number as a 16-bit integer: rounded to the nearest, a tie to the even neighbour (2.5 gives
// 2, -2.5 gives -2), as the 8087's FIST does in its default rounding. Raises "Overflow" when
// the rounded value lies outside -32768...32767.
std::int16_t roundToInt16(double value, const Where& where = Where::current());

}  // namespace core

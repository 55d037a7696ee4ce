#pragma once

#include "pc/registers.h"

namespace pc {

// DOS's date (2Ah) and time of day (2Ch), from the host's local wall clock, as DOS reads them
// from the clock device.
void dosDate(Registers& registers);
void dosTime(Registers& registers);

}  // namespace pc

#pragma once

#include <cstdint>

#include "console/error_names.h"

namespace console {

// Whether the handler resets the disk (DOS function 0Dh) before it raises the error, as it
// does after a write-protect error so that DOS drops what it holds of that disk.
enum class DiskReset { none, needed };

struct CriticalErrorOutcome {
    ErrorNumber number = ErrorNumber::deviceIoError;
    DiskReset diskReset = DiskReset::none;
    friend bool operator==(const CriticalErrorOutcome&, const CriticalErrorOutcome&) = default;
};

// The run-time error for a DOS critical error: the extended error that function 59h reports
// (a sharing or lock violation comes first), then the critical error code that int 24h
// receives in the low byte of DI.
CriticalErrorOutcome criticalErrorOutcome(std::uint16_t extendedError, std::uint8_t criticalCode);

}  // namespace console

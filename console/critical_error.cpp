#include "console/critical_error.h"

namespace console {

namespace {

constexpr std::uint16_t sharingViolation = 0x20;
constexpr std::uint16_t lockViolation = 0x21;

struct CriticalRow {
    std::uint8_t criticalCode = 0;
    CriticalErrorOutcome outcome;
};

// Tested in this order; any other code is a device I/O error.
// clang-format off
constexpr CriticalRow criticalRows[] = {
    // code  error raised                                       disk reset
    {0x00, {ErrorNumber::permissionDenied,  DiskReset::needed}},  // write-protected disk
    {0x01, {ErrorNumber::deviceUnavailable, DiskReset::none}},    // unknown unit
    {0x09, {ErrorNumber::outOfPaper,        DiskReset::none}},    // printer out of paper
    {0x0A, {ErrorNumber::deviceFault,       DiskReset::none}},    // write fault
    {0x02, {ErrorNumber::diskNotReady,      DiskReset::none}},    // drive not ready
    {0x07, {ErrorNumber::diskMediaError,    DiskReset::none}},    // unknown medium
};
// clang-format on

}  // namespace

CriticalErrorOutcome criticalErrorOutcome(std::uint16_t extendedError, std::uint8_t criticalCode) {
    if (extendedError == sharingViolation || extendedError == lockViolation) {
        return {ErrorNumber::permissionDenied, DiskReset::none};
    }
    for (const CriticalRow& row : criticalRows) {
        if (row.criticalCode == criticalCode) return row.outcome;
    }
    return {ErrorNumber::deviceIoError, DiskReset::none};
}

}  // namespace console

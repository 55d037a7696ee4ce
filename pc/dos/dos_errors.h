#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// DOS error codes, as the functions return them in AX with the carry set and as function 59h
// reports them.
enum class DosError : std::uint16_t {
    none = 0x00,
    invalidFunction = 0x01,
    fileNotFound = 0x02,
    pathNotFound = 0x03,
    tooManyOpenFiles = 0x04,  // no free handle, or no free directory entry on a create
    accessDenied = 0x05,
    invalidHandle = 0x06,
    invalidAccessCode = 0x0C,
    // The errors that DOS also reports through int 24h, critical code + 13h.
    writeProtected = 0x13,
    unknownUnit = 0x14,
    driveNotReady = 0x15,
    unknownMedia = 0x1A,
    generalFailure = 0x1F,
    sharingViolation = 0x20,
    lockViolation = 0x21,
    // A name that the host's file system cannot hold. DOS has no code of its own for it, since
    // it cuts a long name short instead; 7Bh is the code that later systems of the family
    // (Windows) give for an invalid name.
    invalidName = 0x7B,
};

// Function 59h: what kind of error (BH), what the program should do (BL), where it happened (CH).
enum class ErrorClass : std::uint8_t {
    outOfResource = 0x01,
    temporary = 0x02,
    authorization = 0x03,
    internal = 0x04,
    hardwareFailure = 0x05,
    application = 0x07,
    notFound = 0x08,
    badFormat = 0x09,
    locked = 0x0A,
    media = 0x0B,
    unknown = 0x0D,
};
enum class ErrorAction : std::uint8_t {
    retry = 0x01,
    delayedRetry = 0x02,
    reenterInput = 0x03,
    abortAfterCleanup = 0x04,
    immediateAbort = 0x05,
    retryAfterIntervention = 0x07,
};
enum class ErrorLocus : std::uint8_t { unknown = 0x01, blockDevice = 0x02 };

struct ExtendedError {
    DosError code = DosError::none;
    ErrorClass errorClass = ErrorClass::unknown;
    ErrorAction action = ErrorAction::abortAfterCleanup;
    ErrorLocus locus = ErrorLocus::unknown;
    // The code that int 24h receives in DI, for the errors that DOS treats as critical.
    std::optional<std::uint8_t> criticalCode;

    bool operator==(const ExtendedError&) const = default;
};

// The full description of a DOS error code, as function 59h gives it.
ExtendedError describe(DosError code);
// What a host errno means to DOS. A missing directory part (path not found) is found out
// before the host is asked, so ENOENT here is a missing file.
ExtendedError fromHostError(int hostError);

// How a DOS function fails inside DOS; Dos::call turns it into the carry flag and AX.
struct DosFailure {
    ExtendedError error;
};

[[noreturn]] inline void fail(DosError code) {
    throw DosFailure{describe(code)};
}

}  // namespace pc

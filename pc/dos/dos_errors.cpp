/*
 * Turns a DOS error code or a host errno into a full ExtendedError. One constant table gives the
 * listed DOS codes their class, action, locus and critical code; the other maps errno values to
 * DOS codes. fromHostError looks in the second and then goes through describe, so both routes
 * yield the same description for the same code. fail() in the header also uses describe before it
 * throws.
 */
#include "pc/dos/dos_errors.h"

#include <cerrno>

namespace pc {

namespace {

using enum DosError;
using C = ErrorClass;
using A = ErrorAction;
using L = ErrorLocus;
// An empty optional, not 0, because 00h is a real critical code, that of writeProtected.
constexpr std::optional<std::uint8_t> notCritical = std::nullopt;

// clang-format off
constexpr ExtendedError descriptions[] = {
    // code              class               action                      locus            critical
    {invalidFunction,   C::application,     A::abortAfterCleanup,       L::unknown,      notCritical},
    {fileNotFound,      C::notFound,        A::reenterInput,            L::blockDevice,  notCritical},
    {pathNotFound,      C::notFound,        A::reenterInput,            L::blockDevice,  notCritical},
    {tooManyOpenFiles,  C::outOfResource,   A::abortAfterCleanup,       L::unknown,      notCritical},
    {accessDenied,      C::authorization,   A::reenterInput,            L::blockDevice,  notCritical},
    {invalidHandle,     C::application,     A::abortAfterCleanup,       L::unknown,      notCritical},
    {invalidAccessCode, C::application,     A::abortAfterCleanup,       L::unknown,      notCritical},
    {writeProtected,    C::media,           A::retryAfterIntervention,  L::blockDevice,  0x00},
    {unknownUnit,       C::internal,        A::immediateAbort,          L::blockDevice,  0x01},
    {driveNotReady,     C::hardwareFailure, A::retryAfterIntervention,  L::blockDevice,  0x02},
    {unknownMedia,      C::media,           A::retryAfterIntervention,  L::blockDevice,  0x07},
    {generalFailure,    C::unknown,         A::abortAfterCleanup,       L::blockDevice,  0x0C},
    {sharingViolation,  C::locked,          A::delayedRetry,            L::blockDevice,  0x0D},
    {lockViolation,     C::locked,          A::delayedRetry,            L::blockDevice,  0x0E},
    {invalidName,       C::badFormat,       A::reenterInput,            L::blockDevice,  notCritical},
};

// Several errno values may share one DOS code, as EMFILE and ENOSPC both become tooManyOpenFiles,
// so the mapping cannot be run backwards.
struct HostError {
    int hostError;
    DosError code;
};

// Every host error that DOS tells apart; any other refusal is access denied.
constexpr HostError hostErrors[] = {
    {ENOENT,       fileNotFound},
    {ENOTDIR,      pathNotFound},
    {EACCES,       accessDenied},
    {EPERM,        accessDenied},
    {EISDIR,       accessDenied},
    {ELOOP,        accessDenied},
    {EMFILE,       tooManyOpenFiles},
    {ENFILE,       tooManyOpenFiles},
    {ENOSPC,       tooManyOpenFiles},
    {EDQUOT,       tooManyOpenFiles},
    {ENAMETOOLONG, invalidName},
    {EBADF,        invalidHandle},
    {EROFS,        writeProtected},
    {ENXIO,        unknownUnit},
    {ENODEV,       unknownUnit},
    {ENOMEDIUM,    driveNotReady},
    {EMEDIUMTYPE,  unknownMedia},
    {EIO,          generalFailure},
    {EBUSY,        sharingViolation},
    {ETXTBSY,      sharingViolation},
    {EAGAIN,       lockViolation},
    {EWOULDBLOCK,  lockViolation},  // the same number as EAGAIN on Linux, not everywhere
};
// clang-format on

}  // namespace

// A linear search for the row with this code. sharingViolation (20h), for example, comes back as
// locked, delayedRetry, blockDevice and critical code 0Dh, which is 20h - 13h.
ExtendedError describe(DosError code) {
    for (const ExtendedError& description : descriptions) {
        if (description.code == code) return description;
    }
    // A code without a row, DosError::none among them, keeps the struct's defaults: class unknown,
    // abort after cleanup, locus unknown and no critical code. A new DosError therefore needs a
    // row to be described in more detail.
    ExtendedError undescribed;
    undescribed.code = code;
    return undescribed;
}

ExtendedError fromHostError(int hostError) {
    // The first match wins, so the EWOULDBLOCK row is harmless where it has the same number as
    // EAGAIN.
    for (const HostError& entry : hostErrors) {
        if (entry.hostError == hostError) return describe(entry.code);
    }
    return describe(accessDenied);
}

}  // namespace pc

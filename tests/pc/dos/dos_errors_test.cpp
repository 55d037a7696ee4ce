/*
 * Checks the two ways to a DOS error description: from a host errno value, and from a DOS error
 * code directly. Both give an extended error with its code and, for disk and device troubles, the
 * code a critical-error handler receives. The tests need no machine, as they call the mapping
 * functions alone.
 */
#include "pc/dos/dos_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

namespace {

struct HostCase {
    int hostError;
    const char* name;
    std::uint16_t code;
    // Empty for errors that are returned to the program without a critical error; 0 is a real
    // code, write-protected, so it cannot stand for none.
    std::optional<std::uint8_t> criticalCode;
};

TEST(DosErrors, HostErrorsMapOntoDosErrors) {
    // EFAULT stands for errors without a row of their own, which come out as access denied, 05h.
    const HostCase cases[] = {
        {ENOENT, "ENOENT", 0x02, std::nullopt},
        {ENOTDIR, "ENOTDIR", 0x03, std::nullopt},
        {EACCES, "EACCES", 0x05, std::nullopt},
        {EPERM, "EPERM", 0x05, std::nullopt},
        {EISDIR, "EISDIR", 0x05, std::nullopt},
        {ELOOP, "ELOOP", 0x05, std::nullopt},
        {EFAULT, "EFAULT (any other refusal)", 0x05, std::nullopt},
        {ENOSPC, "ENOSPC", 0x04, std::nullopt},
        {EDQUOT, "EDQUOT", 0x04, std::nullopt},
        {EMFILE, "EMFILE", 0x04, std::nullopt},
        {ENFILE, "ENFILE", 0x04, std::nullopt},
        {ENAMETOOLONG, "ENAMETOOLONG", 0x7B, std::nullopt},
        {EROFS, "EROFS", 0x13, 0x00},
        {ENXIO, "ENXIO", 0x14, 0x01},
        {ENODEV, "ENODEV", 0x14, 0x01},
        {ENOMEDIUM, "ENOMEDIUM", 0x15, 0x02},
        {EMEDIUMTYPE, "EMEDIUMTYPE", 0x1A, 0x07},
        {EIO, "EIO", 0x1F, 0x0C},
        {EBUSY, "EBUSY", 0x20, 0x0D},
        {ETXTBSY, "ETXTBSY", 0x20, 0x0D},
        {EAGAIN, "EAGAIN", 0x21, 0x0E},
        {EWOULDBLOCK, "EWOULDBLOCK", 0x21, 0x0E},
    };
    for (const HostCase& c : cases) {
        const pc::ExtendedError error = pc::fromHostError(c.hostError);
        EXPECT_EQ(static_cast<std::uint16_t>(error.code), c.code) << c.name;
        // Compares the optionals themselves, so a critical code that appears where none is
        // expected fails too.
        EXPECT_EQ(error.criticalCode, c.criticalCode) << c.name;
    }
}

// Function 59h's class, action and locus come with the code.
TEST(DosErrors, DescriptionsCarryClassActionAndLocus) {
    const pc::ExtendedError notFound = pc::describe(pc::DosError::fileNotFound);
    EXPECT_EQ(notFound.errorClass, pc::ErrorClass::notFound);
    EXPECT_EQ(notFound.locus, pc::ErrorLocus::blockDevice);
    const pc::ExtendedError sharing = pc::describe(pc::DosError::sharingViolation);
    EXPECT_EQ(sharing.errorClass, pc::ErrorClass::locked);
    EXPECT_EQ(sharing.action, pc::ErrorAction::delayedRetry);
    // Critical codes run 13h below the extended codes.
    for (const pc::DosError code :
         {pc::DosError::writeProtected, pc::DosError::unknownUnit, pc::DosError::driveNotReady,
          pc::DosError::unknownMedia, pc::DosError::generalFailure, pc::DosError::sharingViolation,
          pc::DosError::lockViolation}) {
        // The codes run from write-protected, 13h - 13h = 0, to the lock violation, 21h - 13h =
        // 0Eh.
        EXPECT_EQ(pc::describe(code).criticalCode, static_cast<std::uint16_t>(code) - 0x13);
    }
}

}  // namespace

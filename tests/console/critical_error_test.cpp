/*
 * Checks how DOS critical errors turn into run-time errors, at three depths. The first test calls
 * the mapping function directly with pairs of extended error and critical code. The fixture goes
 * the whole way: a failing host read makes DOS raise int 24h, and the exception must come out
 * through the DOS call. The last test calls int 24h itself and watches int 21h for the disk reset.
 */
#include "console/critical_error.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "console/console.h"
#include "console_test_support.h"
#include "pc/dos/dos.h"
#include "pc/memory_bus.h"
#include "tests/support/temporary_directory.h"

namespace {

using console::CriticalErrorOutcome;
using console::DiskReset;
using consoletest::Rig;
using errors::ErrorNumber;
using errors::RunTimeError;

TEST(CriticalError, MappingInTheOrderOfItsRows) {
    struct Case {
        std::uint16_t extendedError;
        std::uint8_t criticalCode;
        CriticalErrorOutcome outcome;
    };
    // Row order matters where two rows could match: 20h with critical code 00h must give no reset,
    // although code 00h with 13h needs one.
    const Case cases[] = {
        {0x20, 0x0D, {ErrorNumber::permissionDenied, DiskReset::none}},  // sharing violation
        {0x21, 0x0E, {ErrorNumber::permissionDenied, DiskReset::none}},  // lock violation
        {0x20, 0x00, {ErrorNumber::permissionDenied, DiskReset::none}},  // sharing comes first
        {0x13, 0x00, {ErrorNumber::permissionDenied, DiskReset::needed}},
        {0x14, 0x01, {ErrorNumber::deviceUnavailable, DiskReset::none}},
        {0x1C, 0x09, {ErrorNumber::outOfPaper, DiskReset::none}},
        {0x1D, 0x0A, {ErrorNumber::deviceFault, DiskReset::none}},
        {0x15, 0x02, {ErrorNumber::diskNotReady, DiskReset::none}},
        {0x1A, 0x07, {ErrorNumber::diskMediaError, DiskReset::none}},
        {0x1F, 0x0C, {ErrorNumber::deviceIoError, DiskReset::none}},
        {0x17, 0x04, {ErrorNumber::deviceIoError, DiskReset::none}},
    };
    for (const Case& c : cases) {
        // The critical code is widened to int because a uint8_t would print as a character.
        EXPECT_EQ(console::criticalErrorOutcome(c.extendedError, c.criticalCode), c.outcome)
            << std::hex << c.extendedError << " " << int{c.criticalCode};
    }
}

// A tile read in a fresh directory whose host read fails as a disk can: DOS asks int 24h,
// whose handler raises the run-time error without a place, out of the DOS call.
class CriticalErrorThroughDos : public ::testing::Test {
  protected:
    // The directory comes first, since the tile's relative name must land in it. The temporary
    // stream closes at the end of its statement, so all five bytes are on disk before DOS opens
    // the file.
    void SetUp() override {
        workingDirectory_.emplace();
        std::ofstream("30091.30S") << "    1";
    }
    void TearDown() override { workingDirectory_.reset(); }

    // Opens the tile and reads it with the host's read failing with hostError.
    static void readFailingWith(Rig& rig, int hostError) {
        const char name[] = "30091.30S";
        // sizeof counts the terminating zero, so ten bytes go to offsets 0 to 9 and DOS gets a
        // zero-terminated name.
        for (std::uint16_t i = 0; i < sizeof name; ++i) {
            rig.machine().memory().write8(pc::dataSegment, i, static_cast<std::uint8_t>(name[i]));
        }
        pc::Registers open;
        open.ax = 0x3D00;
        open.ds = pc::dataSegment;
        open.dx = 0;
        const pc::Registers opened = rig.call(0x21, open);
        // On failure this only leaves the helper; the caller then adds its own failure because
        // nothing was thrown.
        ASSERT_FALSE(opened.carry);
        pc::HostFileCalls calls;
        calls.pread = [hostError](int, void*, std::size_t, off_t) -> ssize_t {
            errno = hostError;
            return -1;
        };
        // Installed after the open has succeeded, so that the read is the call that fails.
        rig.machine().dos().setHostCalls(calls);
        pc::Registers read;
        read.setAh(0x3F);
        read.bx = opened.ax;
        read.cx = 5;
        read.ds = pc::dataSegment;
        // Clear of the file name at offsets 0 to 9.
        read.dx = 0x100;
        rig.call(0x21, read);
    }

  private:
    std::optional<testsupport::TemporaryWorkingDirectory> workingDirectory_;
};

TEST_F(CriticalErrorThroughDos, HostFailuresBecomeRunTimeErrors) {
    const std::pair<int, ErrorNumber> cases[] = {
        {EBUSY, ErrorNumber::permissionDenied},  {EIO, ErrorNumber::deviceIoError},
        {ENOMEDIUM, ErrorNumber::diskNotReady},  {EMEDIUMTYPE, ErrorNumber::diskMediaError},
        {ENXIO, ErrorNumber::deviceUnavailable},
    };
    for (const auto& [hostError, number] : cases) {
        // A new machine for each case, so the failing pread and the open handle do not carry over.
        Rig rig;
        try {
            readFailingWith(rig, hostError);
            ADD_FAILURE() << "errno " << hostError << " read without an error";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number(), number) << "errno " << hostError;
            EXPECT_FALSE(error.site());
        }
    }
}

// A write-protect error resets the disk before the error is raised.
TEST(CriticalError, WriteProtectResetsTheDisk) {
    Rig rig;
    bool reset = false;
    // Notes function 0Dh, the disk reset, and passes every call on to the machine's own DOS
    // service.
    rig.machine().interrupts().setVector(0x21, [&](pc::Registers& registers) {
        if (registers.ah() == 0x0D) reset = true;
        rig.machine().service(0x21, registers);
    });
    pc::Registers critical;
    // Bit 7 clear means a disk error and bit 0 a write; the low byte of DI holds the critical
    // code, here 0 for write protection.
    critical.setAh(0x39);
    critical.di = 0x0000;
    try {
        rig.call(0x24, critical);
        ADD_FAILURE() << "the handler returned";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::permissionDenied);
    }
    // The handler left by an exception, so a reset seen here was made before the throw.
    EXPECT_TRUE(reset);
}

}  // namespace

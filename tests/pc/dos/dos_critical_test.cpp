#include <fcntl.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <vector>

#include "pc/dos/dos.h"
#include "tests/pc/dos/dos_test_support.h"

namespace {

using dostest::DosFixture;

// What the critical-error handler was called with, and what 59h said inside it.
struct CriticalCall {
    std::uint8_t typeAndFlags = 0;
    std::uint8_t drive = 0;
    std::uint16_t code = 0;
    std::uint16_t extendedError = 0;
};

class DosCritical : public DosFixture {
  protected:
    // Hooks vector 24h with a handler that records the call and gives the answers in turn.
    void answerWith(std::vector<std::uint8_t> answers) {
        answers_ = std::move(answers);
        machine->interrupts().setVector(0x24, [this](pc::Registers& registers) {
            pc::Registers asked;
            asked.setAh(0x59);
            machine->interrupt(0x21, asked);
            calls.push_back({registers.ah(), registers.al(), registers.di, asked.ax});
            registers.setAl(answers_.at(calls.size() - 1));
        });
    }
    // The host read fails with the error so many times, then reads.
    void failReads(int hostError, int times) {
        pc::HostFileCalls hostCalls;
        hostCalls.pread = [=, left = times](int fd, void* buffer, std::size_t count,
                                            off_t offset) mutable -> ssize_t {
            if (left-- > 0) {
                errno = hostError;
                return -1;
            }
            return ::pread(fd, buffer, count, offset);
        };
        machine->dos().setHostCalls(hostCalls);
    }
    // The host refuses to open anything for writing with the error.
    void failWritingOpens(int hostError) {
        pc::HostFileCalls hostCalls;
        hostCalls.open = [=](const char* path, int flags, mode_t mode) {
            if ((flags & O_ACCMODE) != O_RDONLY) {
                errno = hostError;
                return -1;
            }
            return ::open(path, flags, mode);
        };
        machine->dos().setHostCalls(hostCalls);
    }

    std::vector<CriticalCall> calls;

  private:
    std::vector<std::uint8_t> answers_;
};

TEST_F(DosCritical, ReadErrorAsksTheHandlerAndRetries) {
    makeFile("TILE", "12345");
    const std::uint16_t handle = open("TILE", 0).ax;
    failReads(EIO, 1);
    answerWith({1});
    EXPECT_EQ(readText(handle, 5), "12345");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].typeAndFlags & 0x80, 0);     // a disk error
    EXPECT_EQ(calls[0].typeAndFlags & 0x01, 0);     // while reading
    EXPECT_EQ(calls[0].typeAndFlags & 0x06, 0x06);  // in the data area
    EXPECT_EQ(calls[0].typeAndFlags & 0x38, 0x38);  // fail, retry and ignore allowed
    EXPECT_EQ(calls[0].drive, 2);
    EXPECT_EQ(calls[0].code & 0xFF, 0x0C);
    EXPECT_EQ(calls[0].extendedError, 0x1F);
}

struct Answer {
    const char* name;
    std::uint8_t answer;
    bool carry;
    std::uint16_t ax;
};

TEST_F(DosCritical, FailAndIgnoreAnswersOfARead) {
    makeFile("TILE", "12345");
    const Answer cases[] = {{"fail", 3, true, 0x20}, {"ignore reads nothing", 0, false, 0}};
    for (const Answer& c : cases) {
        const std::uint16_t handle = open("TILE", 0).ax;
        calls.clear();
        failReads(EBUSY, 1);
        answerWith({c.answer});
        const pc::Registers r = read(handle, 5);
        EXPECT_EQ(r.carry, c.carry) << c.name;
        EXPECT_EQ(r.ax, c.ax) << c.name;
        EXPECT_EQ(calls.at(0).code & 0xFF, 0x0D) << c.name;
        close(handle);
    }
}

// Without a handler of the program's, the machine's own answers Fail.
TEST_F(DosCritical, DefaultHandlerFails) {
    makeFile("TILE", "12345");
    const std::uint16_t handle = open("TILE", 0).ax;
    failReads(EIO, 1);
    const pc::Registers r = read(handle, 5);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 0x1F);
    pc::Registers asked;
    asked.setAh(0x59);
    asked = dos(asked);
    EXPECT_EQ(asked.ax, 0x1F);
}

// A write-protected disk: creating is a critical error while writing the directory; ignore
// is not allowed there, so an Ignore answer fails.
TEST_F(DosCritical, CreateOnAWriteProtectedDisk) {
    failWritingOpens(EROFS);
    answerWith({0});
    const pc::Registers r = create("NEW.DAT");
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 0x13);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].typeAndFlags & 0x01, 0x01);
    EXPECT_EQ(calls[0].typeAndFlags & 0x20, 0);
    EXPECT_EQ(calls[0].code & 0xFF, 0x00);
}

// DOS opens a file on a write-protected disk for writing and reports the protection when a
// write comes; reading goes on as usual.
TEST_F(DosCritical, WriteProtectedFileOpensAndFailsToWrite) {
    makeFile("TILE", "12345");
    failWritingOpens(EROFS);
    answerWith({3});
    const pc::Registers opened = open("TILE", 2);
    ASSERT_FALSE(opened.carry);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(readText(opened.ax, 5), "12345");
    const pc::Registers r = write(opened.ax, "x");
    EXPECT_EQ(r.ax, 0x13);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].typeAndFlags & 0x01, 0x01);
}

TEST_F(DosCritical, AbortEndsTheProgramAndClosesItsFiles) {
    makeFile("TILE", "12345");
    const std::uint16_t handle = open("TILE", 0).ax;
    failReads(EIO, 1);
    answerWith({2});
    EXPECT_THROW(read(handle, 5), pc::ProgramExit);
    EXPECT_EQ(close(handle).ax, 6);
}

// A handler that throws leaves DOS as it was: no handle taken, and the next critical error
// asks the handler again.
TEST_F(DosCritical, HandlerThatThrowsLeavesNoTrace) {
    makeFile("TILE", "12345");
    failWritingOpens(ETXTBSY);
    machine->interrupts().setVector(
        0x24, [](pc::Registers&) { throw std::runtime_error("the program's own error"); });
    EXPECT_THROW(open("TILE", 2), std::runtime_error);
    EXPECT_THROW(open("TILE", 2), std::runtime_error);
    EXPECT_EQ(open("TILE", 0).ax, 5);
}

// A critical error inside the handler is failed without calling the handler again.
TEST_F(DosCritical, CriticalErrorInsideTheHandlerFails) {
    makeFile("TILE", "12345");
    const std::uint16_t handle = open("TILE", 0).ax;
    failReads(EIO, 2);
    std::optional<pc::Registers> inner;
    int handlerCalls = 0;
    machine->interrupts().setVector(0x24, [&](pc::Registers& registers) {
        ++handlerCalls;
        inner = read(handle, 5);
        registers.setAl(1);
    });
    EXPECT_EQ(readText(handle, 5), "12345");
    EXPECT_EQ(handlerCalls, 1);
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->carry);
    EXPECT_EQ(inner->ax, 0x1F);
}

}  // namespace

#include "pc/dos/redirected_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>

#include "pc/interrupts.h"
#include "tests/support/temporary_directory.h"

namespace {

using pc::RedirectedInput;

std::string patterned(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>('a' + i % 23));
    return bytes;
}

// A byte a read, as the key poll takes them, until the input's end.
std::string readByteByByte(RedirectedInput& input) {
    std::string bytes;
    std::uint8_t byte = 0;
    while (input.read(std::span(&byte, 1)) == 1) bytes.push_back(static_cast<char>(byte));
    return bytes;
}

void writeAll(int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

int pending(int fd) {
    int count = -1;
    EXPECT_EQ(::ioctl(fd, FIONREAD, &count), 0);
    return count;
}

class RedirectedInputTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(::pipe(ends_.data()), 0); }
    void TearDown() override {
        for (const int fd : ends_) {
            if (fd >= 0) ::close(fd);
        }
    }
    void closeWriteEnd() { ::close(std::exchange(ends_[1], -1)); }
    int readEnd() const { return ends_[0]; }
    int writeEnd() const { return ends_[1]; }

    pc::Interrupts interrupts;

  private:
    std::array<int, 2> ends_{-1, -1};
};

// The first one-byte read takes a whole block from the host; the rest come from it, and the
// end of the input stays the end.
TEST_F(RedirectedInputTest, OneByteReadsTakeTheInputABlockAtATime) {
    const std::string sent = patterned(RedirectedInput::blockBytes * 2 + 100);
    writeAll(writeEnd(), sent);
    closeWriteEnd();
    RedirectedInput input(readEnd(), interrupts);
    std::uint8_t first = 0;
    ASSERT_EQ(input.read(std::span(&first, 1)), 1u);
    EXPECT_EQ(pending(readEnd()), static_cast<int>(sent.size() - RedirectedInput::blockBytes));
    EXPECT_EQ(static_cast<char>(first) + readByteByByte(input), sent);
    std::array<std::uint8_t, 8> more{};
    EXPECT_EQ(input.read(more), 0u);
}

// A read hands on what is there, up to its size, without waiting for more.
TEST_F(RedirectedInputTest, LargerReadsGetWhatHasCome) {
    writeAll(writeEnd(), "30091.30S");
    RedirectedInput input(readEnd(), interrupts);
    std::array<std::uint8_t, 5> field{};
    EXPECT_EQ(input.read(field), 5u);
    std::array<std::uint8_t, 20> rest{};
    EXPECT_EQ(input.read(rest), 4u);
    EXPECT_EQ(std::string(rest.begin(), rest.begin() + 4), ".30S");
}

using RedirectedInputThreads = RedirectedInputTest;

// Input that comes later, into a descriptor another program left non-blocking, is waited for
// and not taken for the end.
TEST_F(RedirectedInputThreads, InputThatComesLaterIsWaitedFor) {
    ASSERT_EQ(::fcntl(readEnd(), F_SETFL, O_NONBLOCK), 0);
    const std::string first = patterned(10);
    const std::string later = patterned(RedirectedInput::blockBytes + 7);
    writeAll(writeEnd(), first);
    RedirectedInput input(readEnd(), interrupts);
    std::string got;
    std::thread reader([&] { got = readByteByByte(input); });
    writeAll(writeEnd(), later);
    closeWriteEnd();
    reader.join();
    EXPECT_EQ(got, first + later);
}

// Whoever reads a file after the program finds it at the byte after the last one the program
// took, as if it had been read a byte at a time.
TEST(RedirectedFileInput, WhatWasReadAheadGoesBackToAFile) {
    testsupport::TemporaryWorkingDirectory directory;
    {
        const int out = ::open("keys", O_WRONLY | O_CREAT, 0644);
        writeAll(out, "0123456789");
        ::close(out);
    }
    const int fd = ::open("keys", O_RDONLY);
    ASSERT_GE(fd, 0);
    pc::Interrupts interrupts;
    {
        RedirectedInput input(fd, interrupts);
        std::array<std::uint8_t, 3> taken{};
        ASSERT_EQ(input.read(taken), 3u);
    }
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 3);
    ::close(fd);
}

}  // namespace

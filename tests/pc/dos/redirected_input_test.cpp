#include "pc/dos/redirected_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pc/interrupts.h"
#include "tests/support/temporary_directory.h"

namespace {

using pc::RedirectedInput;

std::string keyBytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>('a' + i % 23));
    return bytes;
}

// One read of up to COUNT bytes.
std::string readSome(RedirectedInput& input, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    const std::size_t got = input.read(bytes);
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(got));
}

// A byte a read, as the key poll takes them, until the input's end.
std::string readByteByByte(RedirectedInput& input) {
    std::string bytes;
    for (std::string byte = readSome(input, 1); !byte.empty(); byte = readSome(input, 1)) {
        bytes += byte;
    }
    return bytes;
}

void writeAll(int fd, const std::string& bytes) {
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// From a file the host reads a block at the first one-byte read; the program's reads come from
// it, and what it did not take goes back to the file, where the next reader goes on.
TEST(RedirectedInput, AFileIsReadABlockAtATimeAndWhatIsLeftGoesBack) {
    testsupport::TemporaryWorkingDirectory directory;
    const std::string keys = keyBytes(RedirectedInput::blockBytes * 2 + 100);
    const int out = ::open("keys", O_WRONLY | O_CREAT, 0644);
    writeAll(out, keys);
    ::close(out);
    const int fd = ::open("keys", O_RDONLY);
    ASSERT_GE(fd, 0);
    pc::Interrupts interrupts;
    {
        RedirectedInput input(fd, interrupts);
        EXPECT_EQ(readSome(input, 1), keys.substr(0, 1));
        EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(RedirectedInput::blockBytes));
        EXPECT_EQ(readSome(input, 9), keys.substr(1, 9));
    }
    EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 10);
    {
        RedirectedInput input(fd, interrupts);
        EXPECT_EQ(readByteByByte(input), keys.substr(10));
        EXPECT_EQ(readSome(input, 8), "");
    }
    ::close(fd);
}

class RedirectedPipe : public ::testing::Test {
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

// A pipe is read as the program reads it: its writer sees each key taken at its poll.
TEST_F(RedirectedPipe, APipeIsReadAsTheProgramReadsIt) {
    writeAll(writeEnd(), "30091.30S");
    RedirectedInput input(readEnd(), interrupts);
    EXPECT_EQ(readSome(input, 1), "3");
    int left = -1;
    ASSERT_EQ(::ioctl(readEnd(), FIONREAD, &left), 0);
    EXPECT_EQ(left, 8);
    EXPECT_EQ(readSome(input, 5), "0091.");
    EXPECT_EQ(readSome(input, 20), "30S");
}

using RedirectedPipeThreads = RedirectedPipe;

// Input that comes later, into a descriptor another program left non-blocking, is waited for
// and not taken for the end.
TEST_F(RedirectedPipeThreads, InputThatComesLaterIsWaitedFor) {
    ASSERT_EQ(::fcntl(readEnd(), F_SETFL, O_NONBLOCK), 0);
    const std::string first = keyBytes(10);
    const std::string later = keyBytes(100);
    writeAll(writeEnd(), first);
    RedirectedInput input(readEnd(), interrupts);
    std::string got;
    std::thread reader([&] { got = readByteByByte(input); });
    writeAll(writeEnd(), later);
    closeWriteEnd();
    reader.join();
    EXPECT_EQ(got, first + later);
}

}  // namespace

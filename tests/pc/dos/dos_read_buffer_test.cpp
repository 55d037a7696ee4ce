#include <cstdint>
#include <string>

#include "pc/dos/dos.h"
#include "tests/pc/dos/dos_test_support.h"

namespace {

// A file's bytes, each different from its neighbours, so that a read from the wrong place shows.
std::string fileBytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<char>(' ' + i * 7 % 91));
    return bytes;
}

// What one read straight from the host would give: the bytes at the position, fewer at the end.
std::string unbuffered(const std::string& file, std::uint32_t position, std::uint16_t count) {
    return position >= file.size() ? std::string() : file.substr(position, count);
}

// DOS's reads of a file, counted as the host sees them.
class DosReadBuffer : public dostest::DosFixture {
  protected:
    void SetUp() override {
        DosFixture::SetUp();
        pc::HostFileCalls calls;
        calls.pread = [this, real = calls.pread](int fd, void* buffer, std::size_t count,
                                                 off_t offset) {
            ++hostReads;
            return real(fd, buffer, count, offset);
        };
        machine->dos().setHostCalls(calls);
    }
    std::uint32_t seekTo(std::uint16_t handle, std::uint8_t origin, std::int32_t offset) {
        const pc::Registers r = seek(handle, origin, offset);
        EXPECT_FALSE(r.carry);
        return (std::uint32_t{r.dx} << 16) | r.ax;
    }

    int hostReads = 0;
};

// Fields of 5 bytes, each after a seek of its own, through a file of more than three buffers:
// the host reads a buffer where a field is not held, which is where one crosses the end of the
// last buffer, and once more at the end of the file.
TEST_F(DosReadBuffer, FieldReadsAreOneHostReadABuffer) {
    const std::string file = fileBytes(200'000);
    makeFile("TILE", file);
    const std::uint16_t handle = open("TILE", 2).ax;
    std::uint32_t position = 0;
    for (;;) {
        seekTo(handle, 0, static_cast<std::int32_t>(position));
        const std::string field = readText(handle, 5);
        ASSERT_EQ(field, unbuffered(file, position, 5)) << "at " << position;
        position += static_cast<std::uint32_t>(field.size());
        if (field.size() < 5) break;
    }
    EXPECT_EQ(position, file.size());
    EXPECT_EQ(hostReads, 5);
}

struct SeekRead {
    std::uint8_t origin;
    std::int32_t offset;
    std::uint16_t count;
};

// Back and forth, across the end of a buffer, up to and past the end of the file: every read
// gives what the file holds at the position, as a read straight from the host would. (The
// reads stay inside the data segment, where the fixture looks at what they delivered.)
TEST_F(DosReadBuffer, SeeksAndReadsGiveWhatTheFileHolds) {
    const std::string file = fileBytes(70'000);
    makeFile("TILE", file);
    const std::uint16_t handle = open("TILE", 0).ax;
    // clang-format off
    const SeekRead cases[] = {
        {0, 0, 10},          {0, 65'530, 10},     {0, 100, 5},        {1, 65'000, 100},
        {1, -300, 40},       {2, -3, 10},         {2, 0, 5},          {0, 80'000, 5},
        {0, 69'990, 60'000}, {0, 10'000, 60'000}, {1, -1, 2},         {0, 65'535, 0},
    };
    // clang-format on
    std::uint32_t position = 0;
    for (const SeekRead& c : cases) {
        const std::uint32_t base = c.origin == 0   ? 0
                                   : c.origin == 1 ? position
                                                   : std::uint32_t(file.size());
        position = seekTo(handle, c.origin, c.offset);
        EXPECT_EQ(position, base + static_cast<std::uint32_t>(c.offset));
        const std::string expected = unbuffered(file, position, c.count);
        const std::string got = readText(handle, c.count);
        EXPECT_TRUE(got == expected) << int(c.origin) << " " << c.offset << " " << c.count << ": "
                                     << got.size() << " bytes, not " << expected.size();
        position += static_cast<std::uint32_t>(expected.size());
    }
}

// The same file under two handles: what one writes, or cuts off, the other reads at once.
TEST_F(DosReadBuffer, WritesAreSeenByTheNextReadOfEveryHandle) {
    makeFile("DATA", "0123456789");
    const std::uint16_t first = open("DATA", 2).ax;
    const std::uint16_t second = open("DATA", 2).ax;
    EXPECT_EQ(readText(first, 4), "0123");
    EXPECT_EQ(readText(second, 10), "0123456789");
    seekTo(first, 0, 0);
    EXPECT_EQ(write(first, "ab").ax, 2);
    seekTo(first, 0, 0);
    EXPECT_EQ(readText(first, 4), "ab23");
    seekTo(second, 0, 0);
    EXPECT_EQ(readText(second, 4), "ab23");
    seekTo(second, 0, 5);
    EXPECT_EQ(write(second, "").ax, 0);
    seekTo(first, 0, 3);
    EXPECT_EQ(readText(first, 10), "34");
}

// What another process writes into an open file is read as the buffer holds it, until a disk
// reset (0Dh) lets go of what was read.
TEST_F(DosReadBuffer, ChangesBehindDosShowAfterADiskReset) {
    makeFile("DATA", "0123456789");
    const std::uint16_t handle = open("DATA", 0).ax;
    EXPECT_EQ(readText(handle, 2), "01");
    makeFile("DATA", "abcdefghij");
    EXPECT_EQ(readText(handle, 2), "23");
    pc::Registers reset;
    reset.setAh(0x0D);
    dos(reset);
    EXPECT_EQ(readText(handle, 2), "ef");
}

}  // namespace

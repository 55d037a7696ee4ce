#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/pc/dos/dos_test_support.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t fourGiB = std::uint64_t{1} << 32;
constexpr std::uint32_t lastPosition = 0xFFFFFFFF;

// DOS's 32-bit file positions against host files as long as 4 GiB and beyond, made sparse.
class DosFilePositions : public dostest::DosFixture {
  protected:
    // A sparse file of SIZE bytes whose bytes from AT are TEXT; false where the file system
    // refuses such a file.
    static bool makeSparse(const fs::path& path, std::uint64_t size, std::uint64_t at = 0,
                           std::string_view text = {}) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        bool made = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
        if (made && !text.empty()) {
            made = ::pwrite(fd, text.data(), text.size(), static_cast<off_t>(at)) ==
                   static_cast<ssize_t>(text.size());
        }
        ::close(fd);
        return made;
    }
    std::uint32_t seekTo(std::uint16_t handle, std::uint8_t origin, std::uint32_t offset) {
        const pc::Registers r = seek(handle, origin, static_cast<std::int32_t>(offset));
        EXPECT_FALSE(r.carry);
        return (std::uint32_t{r.dx} << 16) | r.ax;
    }
};

// DOS cannot hold a file of 4 GiB or more: it is refused at once, in every access and by a
// create that finds it, and left as it was.
TEST_F(DosFilePositions, FileOf4GiBOrMoreIsRefusedAsAccessDenied) {
    for (const std::uint64_t size : {fourGiB, fourGiB + 5, 3 * fourGiB}) {
        if (!makeSparse("HUGE.DAT", size)) GTEST_SKIP() << "no sparse file of " << size;
        for (const int mode : {0, 1, 2}) {
            const pc::Registers r = open("HUGE.DAT", static_cast<std::uint8_t>(mode));
            EXPECT_TRUE(r.carry) << size << " mode " << mode;
            EXPECT_EQ(r.ax, 5) << size << " mode " << mode;
        }
        const pc::Registers created = create("HUGE.DAT");
        EXPECT_TRUE(created.carry) << size;
        EXPECT_EQ(created.ax, 5) << size;
        EXPECT_EQ(fs::file_size("HUGE.DAT"), size);
        fs::remove("HUGE.DAT");
    }
    // No handle is left behind by the refusals.
    makeFile("SMALL", "x");
    EXPECT_EQ(open("SMALL", 0).ax, 5);
}

// The longest file DOS holds is read to its last byte, and its end is where its size says.
TEST_F(DosFilePositions, FileOf4GiBLessOneByteReadsToItsEnd) {
    if (!makeSparse("LONGEST", lastPosition, lastPosition - 4, "WXYZ")) {
        GTEST_SKIP() << "no sparse file of 4 GiB";
    }
    const pc::Registers r = open("LONGEST", 0);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(seekTo(r.ax, 2, 0), lastPosition);
    EXPECT_EQ(seekTo(r.ax, 2, static_cast<std::uint32_t>(-6)), lastPosition - 6);
    EXPECT_EQ(readText(r.ax, 10), std::string("\0\0WXYZ", 6));
    EXPECT_EQ(readText(r.ax, 10), "");
    EXPECT_EQ(seekTo(r.ax, 1, 0), lastPosition);
}

struct MoveCase {
    std::uint8_t origin;
    std::uint32_t offset;
    std::uint32_t position;
};

// Within the 32 bits a move is DOS's own, one before the start included (no error, the
// position held in 32 bits, where a read finds nothing); past the last position it stops
// there instead of wrapping round to the start of the file.
TEST_F(DosFilePositions, MovesNeverWrapPastTheLastPosition) {
    makeFile("TEN", "0123456789");
    const std::uint16_t handle = open("TEN", 2).ax;
    const MoveCase cases[] = {
        {0, lastPosition, lastPosition},
        {1, 0x10, lastPosition},
        {1, static_cast<std::uint32_t>(-0x10), lastPosition - 0x10},
        {1, 0x7FFFFFFF, lastPosition},
        {0, 0xFFFFFFF0, 0xFFFFFFF0},
        {1, 0x20, lastPosition},
        {0, 3, 3},
        {1, static_cast<std::uint32_t>(-5), static_cast<std::uint32_t>(-2)},
        {2, 0x7FFFFFFF, 10 + 0x7FFFFFFFu},
        {2, static_cast<std::uint32_t>(-0x80000000LL),
         static_cast<std::uint32_t>(10 - 0x80000000LL)},
        {1, 0x7FFFFFFF, lastPosition},
        {2, static_cast<std::uint32_t>(-4), 6},
    };
    for (const MoveCase& c : cases) {
        EXPECT_EQ(seekTo(handle, c.origin, c.offset), c.position)
            << int(c.origin) << " " << std::hex << c.offset;
        if (c.position > 10) {
            EXPECT_EQ(readText(handle, 5), "") << std::hex << c.position;
        }
    }
    EXPECT_EQ(readText(handle, 5), "6789");
}

// A file that grows past 4 GiB while it is open ends, for DOS, at the last position: reads come
// up short there and then find nothing, as at an end of file, and writes stop there too, so a
// program reading on to the end always gets there.
TEST_F(DosFilePositions, FileGrownPast4GiBWhileOpenEndsAtTheLastPosition) {
    makeFile("GROWS", "start");
    const pc::Registers r = open("GROWS", 2);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(readText(r.ax, 5), "start");
    if (!makeSparse("GROWS", fourGiB + 100, lastPosition - 7, "ABCDEFGHIJ")) {
        GTEST_SKIP() << "no sparse file beyond 4 GiB";
    }
    EXPECT_EQ(seekTo(r.ax, 2, 0), lastPosition);
    seekTo(r.ax, 0, lastPosition - 12);
    EXPECT_EQ(readText(r.ax, 5), std::string("\0\0\0\0\0", 5));
    EXPECT_EQ(readText(r.ax, 5), "ABCDE");
    EXPECT_EQ(readText(r.ax, 5), "FG");
    EXPECT_EQ(readText(r.ax, 5), "");
    EXPECT_EQ(seekTo(r.ax, 1, 0), lastPosition);

    seekTo(r.ax, 0, lastPosition - 2);
    const pc::Registers written = write(r.ax, "xyz");
    EXPECT_FALSE(written.carry);
    EXPECT_EQ(written.ax, 2);
    EXPECT_EQ(write(r.ax, "xyz").ax, 0);
    EXPECT_EQ(seekTo(r.ax, 1, 0), lastPosition);
    close(r.ax);
    EXPECT_EQ(fs::file_size("GROWS"), fourGiB + 100);
}

}  // namespace

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "pc/dos/dos.h"
#include "tests/pc/dos/dos_test_support.h"

namespace {

namespace fs = std::filesystem;
using dostest::DosFixture;

class DosFiles : public DosFixture {};

struct Refusal {
    const char* name;
    std::uint8_t mode;
    std::uint16_t error;
};

TEST_F(DosFiles, OpenRefusalsHaveTheirDosErrors) {
    fs::create_directory("SUB");
    makeFile("PLAIN.DAT", "x");
    const Refusal cases[] = {
        {"SUB", 0, 5},
        {"SUB", 1, 5},
        {"SUB", 2, 5},
        {"NOFILE.DAT", 2, 2},
        {"NODIR\\X.DAT", 2, 3},
        {"PLAIN.DAT\\X", 0, 3},
        {"SUB\\NOFILE.DAT", 0, 2},
        {"D:PLAIN.DAT", 0, 3},
        {"PLAIN.DAT", 3, 0x0C},
    };
    for (const Refusal& c : cases) {
        const pc::Registers r = open(c.name, c.mode);
        EXPECT_TRUE(r.carry) << c.name << " mode " << int(c.mode);
        EXPECT_EQ(r.ax, c.error) << c.name << " mode " << int(c.mode);
    }
}

// Owner write permission clear is DOS's read-only attribute, whoever the host user is.
TEST_F(DosFiles, ReadOnlyFileOpensForReadingOnly) {
    makeFile("LOCKED.DAT", "12345");
    fs::permissions("LOCKED.DAT", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(open("LOCKED.DAT", 2).ax, 5);
    EXPECT_EQ(open("LOCKED.DAT", 1).ax, 5);
    const pc::Registers r = open("LOCKED.DAT", 0x40);  // read, deny none
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(readText(r.ax, 5), "12345");
    EXPECT_EQ(write(r.ax, "x").ax, 5);
    // A create, which never empties what it finds, opens it for reading only as well.
    const pc::Registers created = create("LOCKED.DAT");
    ASSERT_FALSE(created.carry);
    EXPECT_EQ(readText(created.ax, 5), "12345");
    EXPECT_EQ(write(created.ax, "x").ax, 5);
    EXPECT_EQ(write(created.ax, "").ax, 5);
    EXPECT_EQ(fileText("LOCKED.DAT"), "12345");
}

TEST_F(DosFiles, NamesAreFoundWithoutRegardToCase) {
    fs::create_directory("Tiles");
    makeFile("Tiles/30091.30s", "lower");
    const pc::Registers r = open("tiles\\30091.30S", 0);
    ASSERT_FALSE(r.carry);
    EXPECT_EQ(readText(r.ax, 10), "lower");
    // An exact name wins over one that differs only in case.
    makeFile("Tiles/30091.30S", "exact");
    EXPECT_EQ(readText(open("TILES/30091.30S", 0).ax, 10), "exact");
}

// No host file loses its contents to a create.
TEST_F(DosFiles, CreateKeepsTheCaseGivenAndNeverEmptiesAnExistingFile) {
    const pc::Registers created = create("New.Dat");
    ASSERT_FALSE(created.carry);
    EXPECT_EQ(created.ax, 5);
    EXPECT_TRUE(fs::exists("New.Dat"));
    makeFile("old.dat", "old text");
    const pc::Registers existing = create("OLD.DAT");
    ASSERT_FALSE(existing.carry);
    EXPECT_EQ(readText(existing.ax, 20), "old text");
    EXPECT_EQ(fileText("old.dat"), "old text");
    EXPECT_FALSE(fs::exists("OLD.DAT") && !fs::equivalent("OLD.DAT", "old.dat"));
    fs::create_directory("ADIR");
    EXPECT_EQ(create("adir").ax, 5);
    EXPECT_EQ(create("X.DAT", 0x10).ax, 5);  // the directory attribute
}

// Who runs the program: for root the host's permission bits do not stop an open.
enum class HostUser { root, unprivileged };

struct RaceCase {
    const char* umask;
    fs::perms left;  // what the umask leaves of the winner's 0666
    HostUser user;
};

// Another program makes the file between the program's finding the name missing and its
// create, under a strict umask that leaves the file read-only on the host: the create opens the
// file as the winner left it, for reading only, instead of failing because it lost the race.
TEST_F(DosFiles, CreateThatLosesARaceOpensTheWinnersReadOnlyFile) {
    constexpr RaceCase cases[] = {
        {"0222", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         HostUser::unprivileged},
        {"0222", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
         HostUser::root},
        {"0277", fs::perms::owner_read, HostUser::unprivileged},
        {"0277", fs::perms::owner_read, HostUser::root},
    };
    for (const RaceCase& c : cases) {
        const std::string name = std::string("WON") + (c.user == HostUser::root ? "R" : "U") +
                                 (c.left == fs::perms::owner_read ? ".277" : ".222");
        pc::HostFileCalls calls;
        calls.open = [&, real = calls.open](const char* path, int flags, mode_t mode) {
            if ((flags & O_CREAT) && !fs::exists(path)) {
                makeFile(path, "won");
                fs::permissions(path, c.left);
            }
            // The winner's file is there: a create of a new one finds it, whoever asks.
            const bool writing = (flags & O_ACCMODE) != O_RDONLY;
            if (!writing || (flags & O_EXCL)) return real(path, flags, mode);
            if (c.user == HostUser::unprivileged) {
                if ((fs::status(path).permissions() & fs::perms::owner_write) == fs::perms::none) {
                    errno = EACCES;
                    return -1;
                }
                return real(path, flags, mode);
            }
            // Past the permission bits, as root opens.
            fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
            const int fd = real(path, flags, mode);
            fs::permissions(path, c.left);
            return fd;
        };
        machine->dos().setHostCalls(calls);
        const pc::Registers created = create(name);
        ASSERT_FALSE(created.carry) << c.umask << " " << name;
        EXPECT_EQ(readText(created.ax, 5), "won") << name;
        EXPECT_EQ(write(created.ax, "lost").ax, 5) << name;
        EXPECT_EQ(write(created.ax, "").ax, 5) << name;
        EXPECT_FALSE(close(created.ax).carry);
        EXPECT_EQ(fileText(name), "won") << name;
        EXPECT_EQ(fs::status(name).permissions(), c.left) << name;
        machine->dos().setHostCalls({});
    }
}

// What a create must still never do, a race or not.
TEST_F(DosFiles, CreateRefusesWhatItMustNotOpen) {
    fs::create_symlink("NOWHERE.DAT", "DANGLING.DAT");
    EXPECT_EQ(create("DANGLING.DAT").ax, 5);
    EXPECT_FALSE(fs::exists("NOWHERE.DAT"));
    ASSERT_EQ(::mkfifo("PIPE.DAT", 0444), 0);
    EXPECT_EQ(create("PIPE.DAT").ax, 5);
    // Nothing readable for this user either: refused, not made anew.
    makeFile("SECRET.DAT", "kept");
    fs::permissions("SECRET.DAT", fs::perms::owner_write);
    if (::geteuid() != 0) {
        EXPECT_EQ(create("SECRET.DAT").ax, 5);
    }
    fs::permissions("SECRET.DAT", fs::perms::owner_all);
    EXPECT_EQ(fileText("SECRET.DAT"), "kept");
}

TEST_F(DosFiles, WrittenBytesReadBackWithShortReadAndEndOfFile) {
    const std::uint16_t handle = create("DATA.TXT").ax;
    const pc::Registers written = write(handle, "hello");
    EXPECT_FALSE(written.carry);
    EXPECT_EQ(written.ax, 5);
    EXPECT_FALSE(close(handle).carry);
    EXPECT_EQ(fileText("DATA.TXT"), "hello");

    const std::uint16_t reading = open("DATA.TXT", 0).ax;
    EXPECT_EQ(readText(reading, 3), "hel");
    EXPECT_EQ(readText(reading, 10), "lo");  // short read at the end
    const pc::Registers atEnd = read(reading, 5);
    EXPECT_FALSE(atEnd.carry);
    EXPECT_EQ(atEnd.ax, 0);
}

struct SeekCase {
    std::uint8_t origin;
    std::int32_t offset;
    std::uint32_t position;
    const char* next;  // what a read of 3 bytes then delivers
};

TEST_F(DosFiles, SeekMovesThePositionOfTheNextRead) {
    makeFile("DIGITS", "0123456789");
    const std::uint16_t handle = open("DIGITS", 2).ax;
    readText(handle, 4);
    const SeekCase cases[] = {
        {0, 7, 7, "789"}, {1, -5, 5, "567"}, {2, -2, 8, "89"}, {2, 0, 10, ""}, {0, 20, 20, ""},
    };
    for (const SeekCase& c : cases) {
        const pc::Registers r = seek(handle, c.origin, c.offset);
        EXPECT_FALSE(r.carry);
        EXPECT_EQ((std::uint32_t{r.dx} << 16) | r.ax, c.position)
            << int(c.origin) << " " << c.offset;
        EXPECT_EQ(readText(handle, 3), c.next);
    }
    EXPECT_EQ(seek(handle, 3, 0).ax, 1);
}

TEST_F(DosFiles, HandlesRunOutAfterFifteenFiles) {
    makeFile("ONE", "1");
    for (std::uint16_t expected = 5; expected < 20; ++expected) {
        EXPECT_EQ(open("ONE", 0).ax, expected);
    }
    const pc::Registers full = open("ONE", 0);
    EXPECT_TRUE(full.carry);
    EXPECT_EQ(full.ax, 4);
    EXPECT_FALSE(close(12).carry);
    EXPECT_EQ(open("ONE", 0).ax, 12);
    EXPECT_EQ(close(12).carry, false);
    EXPECT_EQ(close(12).ax, 6);
    EXPECT_EQ(read(20, 1).ax, 6);
}

TEST_F(DosFiles, WriteOnlyHandleCannotRead) {
    makeFile("OUT", "abc");
    const std::uint16_t handle = open("OUT", 1).ax;
    EXPECT_EQ(read(handle, 1).ax, 5);
    EXPECT_EQ(write(handle, "X").ax, 1);
    close(handle);
    EXPECT_EQ(fileText("OUT"), "Xbc");
}

TEST_F(DosFiles, ZeroByteWriteCutsTheFileAtThePosition) {
    makeFile("LONG", "0123456789");
    const std::uint16_t handle = open("LONG", 2).ax;
    seek(handle, 0, 4);
    EXPECT_EQ(write(handle, "").ax, 0);
    close(handle);
    EXPECT_EQ(fileText("LONG"), "0123");
}

}  // namespace

#include "core/tiles/tile_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos/dos_file_calls.h"
#include "pc/machine.h"
#include "tests/pc/fake_clock.h"
#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using core::TileKey;
using errors::ErrorNumber;
using errors::RunTimeError;
using Samples = std::vector<std::int16_t>;

constexpr TileKey defaultTile{30, 91};
constexpr const char* defaultTileName = "30091.30S";

// A machine whose DOS works in a fresh temporary directory, the process's current directory
// for the test, and a reader over it.
class TileReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        workingDirectory_.emplace();
        machine = std::make_unique<pc::Machine>();
        reader = std::make_unique<core::TileReader>(machine->dosFileCalls());
    }
    void TearDown() override {
        reader.reset();
        machine.reset();
        workingDirectory_.reset();
    }

    // Every sample of a tile, in the order the passes take them.
    Samples readTile(TileKey key = defaultTile) {
        Samples samples;
        reader->openTile(key);
        EXPECT_FALSE(reader->atEnd());
        do {
            samples.push_back(reader->nextSample());
        } while (!reader->atEnd());
        reader->closeTile();
        return samples;
    }

    // Host opens that fail with an error when the test says so.
    void failOpens(std::function<bool(int flags)> fails, int error) {
        pc::HostFileCalls calls;
        calls.open = [fails, error, real = calls.open](const char* path, int flags, mode_t mode) {
            if (fails(flags)) {
                errno = error;
                return -1;
            }
            return real(path, flags, mode);
        };
        machine->dos().setHostCalls(calls);
    }

    static void makeFile(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static ErrorNumber errorOf(const std::function<void()>& action) {
        try {
            action();
        } catch (const RunTimeError& error) {
            return error.number();
        }
        ADD_FAILURE() << "no run-time error";
        return ErrorNumber::illegalFunctionCall;
    }

    std::unique_ptr<pc::Machine> machine;
    std::unique_ptr<core::TileReader> reader;

  private:
    std::optional<testsupport::TemporaryWorkingDirectory> workingDirectory_;
};

std::string fields(int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i * 7 % 9000);
        bytes += std::string(5 - number.size(), ' ') + number;
    }
    return bytes;
}

struct TileCase {
    std::string bytes;
    Samples samples;
};

TEST_F(TileReaderTest, AFileOfLBytesGivesOneSampleAWholeFieldAndOneMore) {
    const TileCase cases[] = {
        {"", {0}},
        {"  100", {100, 0}},
        {"  100  200", {100, 200, 0}},
        {"  100  20012", {100, 200, 12}},
        {"  100  200\r\n", {100, 200, 0}},
        {"  100  200-", {100, 200, 0}},
        // Lines of five-character numbers: each line end shifts the later fields by two bytes.
        {"  100\r\n  200\r\n  300\r\n", {100, 2, 0, 300, 0}},
        {"  -121 2 3+00422.5  3.5  -2.5 1E3  1d3  &HFFF&7777ABCDE12AB3-999932767",
         {-12, 123, 42, 2, 4, -2, 1000, 1000, 4095, 4095, 0, 12, -9999, 32767, 0}},
    };
    for (const TileCase& c : cases) {
        makeFile(defaultTileName, c.bytes);
        EXPECT_EQ(readTile(), c.samples) << '"' << c.bytes << '"';
    }
}

TEST_F(TileReaderTest, ACompleteTileGivesItsFieldsAndAClosingZero) {
    const int complete = 120 * 120;
    for (const std::string& tail : {std::string(), std::string("\r\n")}) {
        makeFile(defaultTileName, fields(complete) + tail);
        const Samples samples = readTile();
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(complete + 1));
        EXPECT_EQ(samples[1], 7);
        EXPECT_EQ(samples[complete - 1], (complete - 1) * 7 % 9000);
        EXPECT_EQ(samples.back(), 0);
    }
}

// The reader calls DOS as the program would, through INT 21h: at a period machine's pace each
// field costs two DOS calls (the seek to it and the read) and five bytes, so that a tile takes
// its time in a window too, where the key poll is no DOS call.
TEST_F(TileReaderTest, EachFieldReadIsChargedToThePace) {
    pctest::FakeClock clock;
    std::chrono::nanoseconds waited{0};
    pc::MachineOptions options;
    options.clock = &clock;
    options.sleep = [&](std::chrono::nanoseconds time) {
        waited += time;
        clock.set(clock.now() + time);
    };
    reader.reset();
    machine = std::make_unique<pc::Machine>(options);
    reader = std::make_unique<core::TileReader>(machine->dosFileCalls());
    const pc::Speed speed = *pc::speedNamed("386");
    machine->pace().setSpeed(speed);
    machine->pace().chargeThisThread();
    const int complete = 120 * 120;
    makeFile(defaultTileName, fields(complete));
    readTile();
    // A seek and a read a field and for the closing sample (which moves nothing), and a few
    // more calls to open and close.
    const double cycles = complete * (2.0 * speed.machine->cost(pc::Cost::dosCall) +
                                      5.0 * speed.machine->cost(pc::Cost::dosByte)) +
                          2.0 * speed.machine->cost(pc::Cost::dosCall);
    const double expectedNs = cycles * 1e9 / speed.machine->clockHz;
    const double fewCallsNs =
        10.0 * speed.machine->cost(pc::Cost::dosCall) * 1e9 / speed.machine->clockHz;
    EXPECT_GE(static_cast<double>(waited.count()), expectedNs - 1e6);
    EXPECT_LE(static_cast<double>(waited.count()), expectedNs + fewCallsNs);
}

// DOS serves the fields from one host read of the tile; the read past its end asks the host
// again, so that a tile that has grown meanwhile is read on.
TEST_F(TileReaderTest, ATileIsOneHostReadAndTheEndStaysUntilTheNextOpening) {
    makeFile(defaultTileName, fields(3));
    int reads = 0;
    pc::HostFileCalls calls;
    calls.pread = [&reads, real = calls.pread](int fd, void* buffer, std::size_t count,
                                               off_t offset) {
        ++reads;
        return real(fd, buffer, count, offset);
    };
    machine->dos().setHostCalls(calls);
    EXPECT_EQ(readTile().size(), 4u);
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(reader->atEnd());
    reader->openTile(defaultTile);
    EXPECT_FALSE(reader->atEnd());
    reader->closeTile();
}

TEST_F(TileReaderTest, AMissingTileIsCreatedEmptyAndReadsAsOneZero) {
    EXPECT_EQ(readTile(), Samples{0});
    ASSERT_TRUE(fs::exists(defaultTileName));
    EXPECT_EQ(fs::file_size(defaultTileName), 0u);
    EXPECT_EQ(readTile(), Samples{0});
}

TEST_F(TileReaderTest, AReadOnlyTileIsReadAndLeftAsItWas) {
    makeFile(defaultTileName, "  100  200");
    fs::permissions(defaultTileName,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(readTile(), (Samples{100, 200, 0}));
    EXPECT_EQ(fs::file_size(defaultTileName), 10u);
}

TEST_F(TileReaderTest, OneTileIsOpenAtATime) {
    reader->closeTile();  // nothing open: nothing happens
    reader->openTile(defaultTile);
    const errors::Where here = errors::Where::current();
    try {
        reader->openTile({30, 90}, here);
        ADD_FAILURE() << "a second tile opened";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::fileAlreadyOpen);
        EXPECT_EQ(error.site(), errors::CallSite::of(here));
    }
    EXPECT_FALSE(fs::exists("30090.30S"));
    reader->closeTile();
    reader->closeTile();
    EXPECT_EQ(readTile({30, 90}), Samples{0});
}

TEST_F(TileReaderTest, ANameStemOfNineCharactersIsRefusedBeforeDosSeesIt) {
    EXPECT_EQ(errorOf([&] { reader->openTile({100, -100}); }), ErrorNumber::badFileName);
    EXPECT_TRUE(fs::is_empty(fs::current_path()));
    EXPECT_EQ(readTile({100, -10}), Samples{0});
    EXPECT_TRUE(fs::exists("10000-10.30S"));
}

TEST_F(TileReaderTest, ADirectoryWhereTheTileShouldBeIsAnAccessError) {
    fs::create_directory(defaultTileName);
    EXPECT_EQ(errorOf([&] { reader->openTile(defaultTile); }), ErrorNumber::pathFileAccessError);
    // The reader stays closed after the failure.
    EXPECT_EQ(readTile({30, 90}), Samples{0});
}

TEST_F(TileReaderTest, ATileThatMayOnlyBeWrittenOpensButCannotBeRead) {
    makeFile(defaultTileName, "  100");
    failOpens([](int flags) { return (flags & O_ACCMODE) == O_RDWR; }, EACCES);
    reader->openTile(defaultTile);
    EXPECT_EQ(errorOf([&] { reader->nextSample(); }), ErrorNumber::pathFileAccessError);
}

// What stands in a tile's place that is no file to read: refused at once, whatever its
// permissions (an open of a FIFO would wait for a writer for ever), and nothing created.
TEST_F(TileReaderTest, WhatIsNoRegularFileIsAnAccessErrorAtOnce) {
    const fs::path outside = fs::absolute("outside");
    fs::create_directory(outside);
    const std::function<void()> places[] = {
        [] { ASSERT_EQ(::mkfifo(defaultTileName, 0666), 0); },
        [] { ASSERT_EQ(::mkfifo(defaultTileName, 0444), 0); },
        [] { ASSERT_EQ(::mkfifo(defaultTileName, 0222), 0); },
        [] { fs::create_symlink("/dev/zero", defaultTileName); },
        // A link to nothing is no name to make a file by, here or outside.
        [] { fs::create_symlink("elsewhere.30S", defaultTileName); },
        [&] { fs::create_symlink(outside / "target", defaultTileName); },
    };
    for (std::size_t i = 0; i < std::size(places); ++i) {
        places[i]();
        EXPECT_EQ(errorOf([&] { reader->openTile(defaultTile); }), ErrorNumber::pathFileAccessError)
            << "case " << i;
        fs::remove(defaultTileName);
    }
    EXPECT_FALSE(fs::exists("elsewhere.30S"));
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(TileReaderTest, ALinkToATileIsReadThroughAndLeftAsItWas) {
    const fs::path outside = fs::absolute("outside");
    fs::create_directory(outside);
    makeFile(outside / "tile", "  100  200");
    fs::create_symlink(outside / "tile", defaultTileName);
    EXPECT_EQ(readTile(), (Samples{100, 200, 0}));
    EXPECT_EQ(fs::file_size(outside / "tile"), 10u);
}

// Another program puts the tile in place between the failed open and the create: its
// contents are read, never emptied.
TEST_F(TileReaderTest, ATileThatAppearsWhileItIsCreatedIsKeptWhole) {
    pc::HostFileCalls calls;
    calls.open = [real = calls.open](const char* path, int flags, mode_t mode) {
        if ((flags & O_CREAT) != 0) makeFile(path, "  300");
        return real(path, flags, mode);
    };
    machine->dos().setHostCalls(calls);
    EXPECT_EQ(readTile(), (Samples{300, 0}));
    EXPECT_EQ(fs::file_size(defaultTileName), 5u);
}

struct HostFailure {
    int error;
    ErrorNumber raised;
};

TEST_F(TileReaderTest, AMissingTileThatCannotBeCreatedIsReportedByItsCause) {
    const HostFailure cases[] = {
        {ENOSPC, ErrorNumber::tooManyFiles},        {EDQUOT, ErrorNumber::tooManyFiles},
        {EACCES, ErrorNumber::pathFileAccessError}, {ENAMETOOLONG, ErrorNumber::badFileName},
        {ENOTDIR, ErrorNumber::pathNotFound},       {EBUSY, ErrorNumber::permissionDenied},
    };
    for (const HostFailure& c : cases) {
        failOpens([](int flags) { return (flags & O_CREAT) != 0; }, c.error);
        EXPECT_EQ(errorOf([&] { reader->openTile(defaultTile); }), c.raised) << c.error;
        EXPECT_FALSE(fs::exists(defaultTileName));
    }
}

TEST_F(TileReaderTest, SharingAndLockConflictsArePermissionDenied) {
    makeFile(defaultTileName, "  100");
    failOpens([](int) { return true; }, EBUSY);
    EXPECT_EQ(errorOf([&] { reader->openTile(defaultTile); }), ErrorNumber::permissionDenied);

    pc::HostFileCalls calls;
    calls.pread = [](int, void*, std::size_t, off_t) -> ssize_t {
        errno = EAGAIN;
        return -1;
    };
    machine->dos().setHostCalls(calls);
    reader->openTile(defaultTile);
    EXPECT_EQ(errorOf([&] { reader->nextSample(); }), ErrorNumber::permissionDenied);
}

// The critical-error handler raises its error without a place; the reader gives it the place
// of the core's call.
TEST_F(TileReaderTest, AnErrorRaisedInsideDosGetsThePlaceOfTheCall) {
    makeFile(defaultTileName, "  100");
    machine->interrupts().setVector(
        0x24, [](pc::Registers&) { throw RunTimeError(ErrorNumber::permissionDenied); });
    failOpens([](int) { return true; }, EBUSY);
    const errors::Where here = errors::Where::current();
    try {
        reader->openTile(defaultTile, here);
        ADD_FAILURE() << "the tile opened";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::permissionDenied);
        EXPECT_EQ(error.site(), errors::CallSite::of(here));
    }
}

TEST_F(TileReaderTest, AFieldOutOfRangeIsOverflowAtTheCallersPlace) {
    makeFile(defaultTileName, "  10032768");
    reader->openTile(defaultTile);
    EXPECT_EQ(reader->nextSample(), 100);
    const errors::Where here = errors::Where::current();
    try {
        reader->nextSample(here);
        ADD_FAILURE() << "32768 was read";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number(), ErrorNumber::overflow);
        EXPECT_EQ(error.site(), errors::CallSite::of(here));
    }
}

}  // namespace

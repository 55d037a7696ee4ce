#include "tools/relief_tiles/tile_check.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"
#include "tools/relief_tiles/tile_file.h"

namespace {

using errors::ErrorNumber;
using relief::checkTileBytes;
using relief::FieldFault;
using relief::Strictness;
using relief::TileCheck;
using relief::TileScan;

std::string repeated(std::string_view field, int times) {
    std::string bytes;
    for (int n = 0; n < times; ++n) bytes += field;
    return bytes;
}

struct CheckCase {
    const char* name;
    std::string bytes;
    std::size_t wholeFields;
    std::size_t leftoverBytes;
    std::optional<std::int16_t> lowest;
    std::optional<std::int16_t> highest;
    std::vector<std::size_t> faultOffsets;
    std::size_t lineEndBytes = 0;
    std::size_t fieldMovingLineEndBytes = 0;
    bool wholeTile = false;
};

// A whole tile of two altitudes, its southern half -100 and its northern 4321.
const std::string wholeTile = repeated(" -100", 7200) + repeated(" 4321", 7200);

class TileCheckCases : public testing::TestWithParam<CheckCase> {};

void expectCheck(const TileCheck& check, const CheckCase& c, std::size_t length) {
    EXPECT_EQ(check.length, length);
    EXPECT_EQ(check.wholeFields, c.wholeFields);
    EXPECT_EQ(check.leftoverBytes, c.leftoverBytes);
    EXPECT_EQ(check.samples, c.wholeFields + 1);
    EXPECT_EQ(check.lowest, c.lowest);
    EXPECT_EQ(check.highest, c.highest);
    std::vector<std::size_t> offsets;
    for (const FieldFault& fault : check.faults) offsets.push_back(fault.offset);
    EXPECT_EQ(offsets, c.faultOffsets);
    EXPECT_EQ(check.lineEndBytes, c.lineEndBytes);
    EXPECT_EQ(check.fieldMovingLineEndBytes, c.fieldMovingLineEndBytes);
    EXPECT_EQ(check.wholeTile, c.wholeTile);
}

// The closing sample is the short last read: after whole fields it is 0, after leftover bytes
// it is what they spell. The same whether the bytes come at once or in pieces that split
// fields and runs of line ends anywhere.
TEST_P(TileCheckCases, CountsFieldsAndSamplesAsTheViewerReadsThem) {
    const CheckCase& c = GetParam();
    expectCheck(checkTileBytes(c.bytes), c, c.bytes.size());
    for (const std::size_t piece : {1, 2, 3, 4, 6, 7, 4096}) {
        SCOPED_TRACE(testing::Message() << "in pieces of " << piece << " bytes");
        TileScan scan;
        for (std::size_t at = 0; at < c.bytes.size(); at += piece) {
            scan.take(std::string_view(c.bytes).substr(at, piece));
        }
        expectCheck(std::move(scan).finish(), c, c.bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, TileCheckCases,
    testing::Values(
        CheckCase{"whole_tile", wholeTile, 14400, 0, -100, 4321, {}, 0, 0, true},
        // A line end after the last field moves none, and the closing sample stays 0.
        CheckCase{
            "whole_tile_and_line_end", wholeTile + "\n", 14400, 1, -100, 4321, {}, 1, 0, true},
        CheckCase{"whole_tile_and_crlf", wholeTile + "\r\n", 14400, 2, -100, 4321, {}, 2, 0, true},
        CheckCase{
            "whole_tile_and_blanks", wholeTile + " \r\n ", 14400, 4, -100, 4321, {}, 2, 0, true},
        // Leftover bytes that read as a number are a closing sample other than 0.
        CheckCase{"whole_tile_and_digit", wholeTile + "7", 14400, 1, -100, 4321, {}, 0, 0},
        // A line end that a whole field follows moves it: "\n 432" and then "1" are read.
        CheckCase{"whole_tile_and_a_field_after_a_line_end",
                  wholeTile + "\n 4321",
                  14401,
                  1,
                  -100,
                  4321,
                  {},
                  1,
                  1},
        // Line ends enough for a field of their own move none, but make a field too many.
        CheckCase{"whole_tile_and_line_ends",
                  wholeTile + std::string(6, '\n'),
                  14401,
                  1,
                  -100,
                  4321,
                  {},
                  6,
                  0},
        // A line end within the fields is no whole tile even where no field follows it.
        CheckCase{"line_end_in_the_last_field",
                  wholeTile.substr(0, 71999) + "\n",
                  14400,
                  0,
                  -100,
                  4321,
                  {},
                  1,
                  0},
        // Line ends shift every field after the first: " \r\n 2" reads as 2, "00\r\n " as 0.
        // The last CR and LF have no whole field after them.
        CheckCase{"line_ends", "  100\r\n  200\r\n  300\r\n", 4, 1, 0, 300, {}, 6, 4},
        CheckCase{"one_line_end_moving", "  100\n  200\n", 2, 2, 0, 100, {}, 2, 1},
        CheckCase{"too_short", "  12", 0, 4, 12, 12, {}}, CheckCase{"empty", "", 0, 0, 0, 0, {}},
        CheckCase{"bad_fields",
                  std::string("  1.5") + " 1.5%" + "    7" + "99999" + "  &H1" + "-3",
                  5,
                  2,
                  -3,
                  7,
                  {5, 15}},
        CheckCase{"no_field_reads", "1e999", 1, 0, 0, 0, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// A file's report and its status, as check gives them and as check --strict does.
struct StrictCase {
    const char* name;
    std::string bytes;
    int status;
    int strictStatus;
    // Lines of the report after the first, without the file's name.
    std::vector<std::string> lines;
};

class StrictCheck : public testing::TestWithParam<StrictCase> {};

TEST_P(StrictCheck, FailsAFileThatIsNoWholeTile) {
    const StrictCase& c = GetParam();
    const testsupport::TemporaryDirectory directory;
    const auto file = directory.path() / "tile.30S";
    std::ofstream(file, std::ios::binary) << c.bytes;
    const std::vector<std::filesystem::path> files{file};
    for (const Strictness strictness : {Strictness::viewerReads, Strictness::wholeTile}) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = relief::runCheck(files, strictness, out, err);
        EXPECT_EQ(status, strictness == Strictness::wholeTile ? c.strictStatus : c.status);
        std::istringstream report(out.str());
        std::string line;
        std::getline(report, line);
        std::vector<std::string> lines;
        while (std::getline(report, line)) lines.push_back(line.substr(file.string().size() + 2));
        EXPECT_EQ(lines, c.lines) << out.str();
        EXPECT_TRUE(err.str().empty()) << err.str();
    }
}

const std::string moved =
    "240 line-end bytes, which the viewer reads as parts of fields: every field after the first "
    "of them is moved (a tile has no line ends)";
const std::string notWhole = "not a whole tile, which is 14400 fields of 5 bytes";

// 120 fields a line, each line ended by CR LF.
std::string lineEnded() {
    std::string bytes;
    for (int line = 0; line < 120; ++line) bytes += repeated("  100", 120) + "\r\n";
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Files, StrictCheck,
    testing::Values(
        StrictCase{"whole", wholeTile, 0, 0, {}},
        StrictCase{"one_line_end_after",
                   wholeTile + "\n",
                   0,
                   0,
                   {"1 line-end byte after the last field, which moves no field"}},
        StrictCase{"crlf_after",
                   wholeTile + "\r\n",
                   0,
                   0,
                   {"2 line-end bytes after the last field, which move no field"}},
        StrictCase{"truncated", wholeTile.substr(0, 71995), 0, 1, {notWhole}},
        StrictCase{"longer", wholeTile + "  100", 0, 1, {notWhole}},
        StrictCase{"closing_sample_not_0", wholeTile + "12", 0, 1, {notWhole}},
        StrictCase{"line_ended", lineEnded(), 0, 1, {moved, notWhole}},
        // A field that stops the viewer fails either way.
        StrictCase{"bad_field", " 1.5%" + wholeTile.substr(5), 1, 1, {"byte 0: Type mismatch"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TileCheck, NamesTheErrorThatStopsTheViewer) {
    const TileCheck check = checkTileBytes("    11.5% 99999");
    ASSERT_EQ(check.faults.size(), 2u);
    EXPECT_EQ(check.faults[0].error, ErrorNumber::typeMismatch);
    EXPECT_EQ(check.faults[1].error, ErrorNumber::overflow);
}

TEST(TileCheck, StatusIsOneWhenAnyFileWouldStopTheViewerOrCannotBeRead) {
    const testsupport::TemporaryDirectory directory;
    const auto good = directory.path() / "good.30S";
    const auto bad = directory.path() / "bad.30S";
    std::ofstream(good) << "  100  200";
    std::ofstream(bad) << "  1001.5% ";
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::filesystem::path> goodOnly{good};
    EXPECT_EQ(relief::runCheck(goodOnly, Strictness::viewerReads, out, err), 0);
    EXPECT_EQ(out.str(), good.string() +
                             ": 10 bytes, 2 whole fields, 0 leftover bytes, 3 samples, altitudes 0 "
                             "to 200, reads\n" +
                             good.string() +
                             ": not a whole tile, which is 14400 fields of 5 bytes\n");
    out.str("");
    const std::vector<std::filesystem::path> both{good, bad};
    EXPECT_EQ(relief::runCheck(both, Strictness::viewerReads, out, err), 1);
    EXPECT_NE(out.str().find(bad.string() + ": byte 5: Type mismatch\n"), std::string::npos)
        << out.str();
    EXPECT_TRUE(err.str().empty()) << err.str();
    const auto lines = directory.path() / "lines.30S";
    std::ofstream(lines) << repeated("  100", 120) << "\r\n" << repeated("  200", 120) << "\r\n";
    out.str("");
    const std::vector<std::filesystem::path> lineEnds{lines};
    EXPECT_EQ(relief::runCheck(lineEnds, Strictness::viewerReads, out, err), 0);
    EXPECT_NE(
        out.str().find(lines.string() + ": 4 line-end bytes, which the viewer reads as parts of "
                                        "fields"),
        std::string::npos)
        << out.str();
    const std::vector<std::filesystem::path> missing{good, directory.path() / "none.30S"};
    EXPECT_EQ(relief::runCheck(missing, Strictness::viewerReads, out, err), 1);
    EXPECT_NE(err.str().find("cannot read"), std::string::npos) << err.str();
}

namespace blocks {

using relief::checkBlockBytes;

// The fields that fit before the first block boundary, "  100" each; the next field straddles
// the boundary, since a block is no whole number of fields.
static_assert(checkBlockBytes % 5 != 0);
constexpr std::size_t before = checkBlockBytes / 5;
const std::string upToTheBoundary = repeated("  100", static_cast<int>(before));
// The same up to the second boundary.
constexpr std::size_t beforeSecond = 2 * checkBlockBytes / 5;
const std::string upToTheSecondBoundary = repeated("  100", static_cast<int>(beforeSecond));

}  // namespace blocks

class TileFileBlocks : public testing::TestWithParam<CheckCase> {};

// A file read block by block gives what its bytes give at once, whatever straddles a boundary.
TEST_P(TileFileBlocks, ReadsFieldsAcrossBlockBoundaries) {
    const CheckCase& c = GetParam();
    const testsupport::TemporaryDirectory directory;
    const auto file = directory.path() / "tile.30S";
    std::ofstream(file, std::ios::binary) << c.bytes;
    const relief::CheckedFile checked = relief::checkTileFile(file);
    EXPECT_FALSE(checked.refusal);
    EXPECT_EQ(checked.length, c.bytes.size());
    expectCheck(checked.check, c, c.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TileFileBlocks,
    testing::Values(
        CheckCase{
            "ending_before_the_boundary", blocks::upToTheBoundary, blocks::before, 0, 0, 100, {}},
        CheckCase{
            "ending_at_the_boundary", blocks::upToTheBoundary + " ", blocks::before, 1, 0, 100, {}},
        CheckCase{"closing_sample_across",
                  blocks::upToTheBoundary + "  1",
                  blocks::before,
                  3,
                  1,
                  100,
                  {}},
        CheckCase{"fault_across",
                  blocks::upToTheBoundary + " 1.5%  200",
                  blocks::before + 2,
                  0,
                  0,
                  200,
                  {blocks::before * 5}},
        CheckCase{"fault_across_the_second_boundary",
                  blocks::upToTheSecondBoundary + "99999",
                  blocks::beforeSecond + 1,
                  0,
                  0,
                  100,
                  {blocks::beforeSecond * 5}},
        // CR at the block's last byte, LF at the next one's first: both move the fields after.
        CheckCase{"line_end_across",
                  blocks::upToTheBoundary + "\r\n  3  200",
                  blocks::before + 2,
                  0,
                  0,
                  200,
                  {},
                  2,
                  2},
        CheckCase{"line_end_at_the_end_across",
                  blocks::upToTheBoundary + "  1\r\n",
                  blocks::before + 1,
                  0,
                  0,
                  100,
                  {},
                  2,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

// Files the viewer's DOS refuses at their open: one line each on the report, status 1 however
// strict, nothing read.
TEST(TileCheck, RefusesWhatIsNoRegularFileAsTheViewerDoes) {
    const testsupport::TemporaryDirectory directory;
    const std::string refused = ": the viewer cannot open it (Path/File access error)\n";
    const struct {
        std::filesystem::path file;
        std::string line;
    } cases[] = {
        {directory.path(), "a directory, not a regular file"},
        {"/dev/zero", "a device, not a regular file"},
        // Empty, it would otherwise pass as a file of no bytes.
        {"/dev/null", "a device, not a regular file"},
    };
    for (const auto& c : cases) {
        for (const Strictness strictness : {Strictness::viewerReads, Strictness::wholeTile}) {
            std::ostringstream out;
            std::ostringstream err;
            const std::vector<std::filesystem::path> files{c.file};
            EXPECT_EQ(relief::runCheck(files, strictness, out, err), 1) << c.file;
            EXPECT_EQ(out.str(), c.file.string() + ": " + c.line + refused);
            EXPECT_EQ(err.str(), "");
        }
    }
}

// Kept past what a tile can hold, the faults would cost memory without bound.
TEST(TileCheck, ListsAsManyFaultsAsATileHasSamplesAndCountsTheRest) {
    const std::string bytes = repeated("1e999", static_cast<int>(relief::listedFaultLimit) + 2);
    const TileCheck check = checkTileBytes(bytes);
    EXPECT_EQ(check.faults.size(), relief::listedFaultLimit);
    EXPECT_EQ(check.faults.back().offset, (relief::listedFaultLimit - 1) * 5);
    EXPECT_EQ(check.unlistedFaults, 2u);

    const testsupport::TemporaryDirectory directory;
    const auto file = directory.path() / "bad.30S";
    std::ofstream(file, std::ios::binary) << bytes;
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::filesystem::path> files{file};
    EXPECT_EQ(relief::runCheck(files, Strictness::viewerReads, out, err), 1);
    const std::string last = file.string() + ": 2 more fields that would stop the viewer\n";
    ASSERT_GE(out.str().size(), last.size());
    EXPECT_EQ(out.str().substr(out.str().size() - last.size()), last);
}

namespace memory {

long peakKibibytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A sparse file of this size, or nothing where the file system cannot make one.
std::optional<std::filesystem::path> sparseFile(const std::filesystem::path& directory,
                                                std::uint64_t size) {
    const auto file = directory / "sparse.30S";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return std::nullopt;
    const bool made = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    if (!made) return std::nullopt;
    return file;
}

}  // namespace memory

// The old check read the whole file first: 4 GiB of it, and gigabytes more for its fields.
TEST(TileCheck, ReportsAFileOf4GibOrMoreWithoutReadingIt) {
    const testsupport::TemporaryDirectory directory;
    const auto file = memory::sparseFile(directory.path(), relief::viewerFileLimitBytes);
    if (!file) GTEST_SKIP() << "the file system makes no sparse file of 4 GiB";
    const long peakBefore = memory::peakKibibytes();
    for (const Strictness strictness : {Strictness::viewerReads, Strictness::wholeTile}) {
        std::ostringstream out;
        std::ostringstream err;
        const std::vector<std::filesystem::path> files{*file};
        EXPECT_EQ(relief::runCheck(files, strictness, out, err), 1);
        EXPECT_EQ(out.str(), file->string() +
                                 ": 4294967296 bytes, 4 GiB or more: the viewer cannot open it "
                                 "(Path/File access error)\n");
        EXPECT_EQ(err.str(), "");
    }
    constexpr long bound = 16 * 1024;
    EXPECT_LT(memory::peakKibibytes() - peakBefore, bound);
}

// Read in blocks: the peak grows by far less than the file's size.
TEST(TileCheck, ReadsAFileWithMemoryBoundedByTheBlock) {
    const testsupport::TemporaryDirectory directory;
    constexpr std::uint64_t size = 8 * 1024 * 1024 + 3;
    const auto file = memory::sparseFile(directory.path(), size);
    if (!file) GTEST_SKIP() << "the file system makes no sparse file";
    const long peakBefore = memory::peakKibibytes();
    const relief::CheckedFile checked = relief::checkTileFile(*file);
    EXPECT_LT(memory::peakKibibytes() - peakBefore, static_cast<long>(size / 1024 / 4));
    EXPECT_FALSE(checked.refusal);
    // NUL fields read as 0, as the closing sample's missing bytes do.
    CheckCase expected{"nuls", "", size / 5, size % 5, 0, 0, {}};
    expectCheck(checked.check, expected, size);
}

// A FIFO is refused at once, never waited on for a writer. Should check wait all the same, a
// writer opened at the deadline ends its wait, so that the test ends either way.
TEST(TileCheckThreads, RefusesAFifoAtOnce) {
    const testsupport::TemporaryDirectory directory;
    const auto fifo = directory.path() / "fifo.30S";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::ostringstream out;
    std::ostringstream err;
    const std::vector<std::filesystem::path> files{fifo};
    auto checking = std::async(std::launch::async, [&] {
        return relief::runCheck(files, Strictness::viewerReads, out, err);
    });
    constexpr auto deadline = std::chrono::seconds(60);
    if (checking.wait_for(deadline) != std::future_status::ready) {
        ADD_FAILURE() << "check still waits on a FIFO after " << deadline.count() << " s";
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0) ::close(writer);
    }
    EXPECT_EQ(checking.get(), 1);
    EXPECT_EQ(out.str(), fifo.string() +
                             ": a FIFO, not a regular file: the viewer cannot open it (Path/File "
                             "access error)\n");
    EXPECT_EQ(err.str(), "");
}

}  // namespace

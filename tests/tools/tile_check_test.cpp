#include "tools/relief_tiles/tile_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"

namespace {

using errors::ErrorNumber;
using relief::checkTileBytes;
using relief::FieldFault;
using relief::TileCheck;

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
};

class TileCheckCases : public testing::TestWithParam<CheckCase> {};

// The closing sample is the short last read: after whole fields it is 0, after leftover bytes
// it is what they spell.
TEST_P(TileCheckCases, CountsFieldsAndSamplesAsTheViewerReadsThem) {
    const CheckCase& c = GetParam();
    const TileCheck check = checkTileBytes(c.bytes);
    EXPECT_EQ(check.length, c.bytes.size());
    EXPECT_EQ(check.wholeFields, c.wholeFields);
    EXPECT_EQ(check.leftoverBytes, c.leftoverBytes);
    EXPECT_EQ(check.samples, c.wholeFields + 1);
    EXPECT_EQ(check.lowest, c.lowest);
    EXPECT_EQ(check.highest, c.highest);
    std::vector<std::size_t> offsets;
    for (const FieldFault& fault : check.faults) offsets.push_back(fault.offset);
    EXPECT_EQ(offsets, c.faultOffsets);
    EXPECT_EQ(check.lineEndBytes, c.lineEndBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TileCheckCases,
    testing::Values(
        CheckCase{"whole_tile",
                  repeated(" -100", 7200) + repeated(" 4321", 7200),
                  14400,
                  0,
                  -100,
                  4321,
                  {}},
        // Line ends shift every field after the first: " \r\n 2" reads as 2, "00\r\n " as 0.
        CheckCase{"line_ends", "  100\r\n  200\r\n  300\r\n", 4, 1, 0, 300, {}, 6},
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
    EXPECT_EQ(relief::runCheck(goodOnly, out, err), 0);
    EXPECT_EQ(out.str(), good.string() +
                             ": 10 bytes, 2 whole fields, 0 leftover bytes, 3 samples, altitudes 0 "
                             "to 200, reads\n" +
                             good.string() +
                             ": not a whole tile, which is 14400 fields of 5 bytes\n");
    out.str("");
    const std::vector<std::filesystem::path> both{good, bad};
    EXPECT_EQ(relief::runCheck(both, out, err), 1);
    EXPECT_NE(out.str().find(bad.string() + ": byte 5: Type mismatch\n"), std::string::npos)
        << out.str();
    EXPECT_TRUE(err.str().empty()) << err.str();
    const auto lines = directory.path() / "lines.30S";
    std::ofstream(lines) << repeated("  100", 120) << "\r\n" << repeated("  200", 120) << "\r\n";
    out.str("");
    const std::vector<std::filesystem::path> lineEnds{lines};
    EXPECT_EQ(relief::runCheck(lineEnds, out, err), 0);
    EXPECT_NE(
        out.str().find(lines.string() + ": 4 line-end bytes, which the viewer reads as parts of "
                                        "fields"),
        std::string::npos)
        << out.str();
    const std::vector<std::filesystem::path> missing{good, directory.path() / "none.30S"};
    EXPECT_EQ(relief::runCheck(missing, out, err), 1);
    EXPECT_NE(err.str().find("cannot read"), std::string::npos) << err.str();
}

}  // namespace

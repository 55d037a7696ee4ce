/*
 * Runs the same cases twice, once per kind of temporary file, against real files in a directory.
 * The fixture's write() hands the test's parameter on to relief::writeTile, and the cases then
 * check, as each needs, the outcome returned, the bytes at tile() and the directory's entries,
 * where a leftover temporary would show as an extra name. gtest builds a new fixture for each
 * test, so no case relies on files another one made.
 */
#include "tools/relief_tiles/tile_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"
#include "tools/relief_tiles/tool_error.h"

namespace {

namespace fs = std::filesystem;
using relief::Overwrite;
using relief::TemporaryFile;
using relief::WriteOutcome;

// The order is that of the directory iteration, which is unspecified, so comparing the result with
// a vector is sound only where at most one name is expected.
std::vector<std::string> entries(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Either kind of temporary file, since the named one is what a file system without unnamed
// files gets.
class TileWriterTest : public testing::TestWithParam<TemporaryFile> {
  protected:
    WriteOutcome write(std::string_view bytes, Overwrite overwrite) {
        return relief::writeTile(directory.path(), "30088.30S", bytes, overwrite, GetParam());
    }
    fs::path tile() const { return directory.path() / "30088.30S"; }

    testsupport::TemporaryDirectory directory;
};

TEST_P(TileWriterTest, TakesTheNameWholeAndLeavesNothingElse) {
    EXPECT_EQ(write("  100  200", Overwrite::refuse), WriteOutcome::written);
    EXPECT_EQ(testsupport::fileContents(tile()), "  100  200");
    EXPECT_EQ(entries(directory.path()), std::vector<std::string>{"30088.30S"});
    struct stat status {};
    ASSERT_EQ(::stat(tile().c_str(), &status), 0);
    // A second link would mean that the file still has another name, such as a temporary linked to
    // the tile's name and not unlinked.
    EXPECT_EQ(status.st_nlink, 1u);
}

TEST_P(TileWriterTest, RefusesOrReplacesAnExistingTile) {
    write("  100", Overwrite::refuse);
    EXPECT_EQ(write("  999", Overwrite::refuse), WriteOutcome::skipped);
    EXPECT_EQ(testsupport::fileContents(tile()), "  100");
    EXPECT_EQ(write("  999", Overwrite::replace), WriteOutcome::written);
    EXPECT_EQ(testsupport::fileContents(tile()), "  999");
    EXPECT_EQ(entries(directory.path()), std::vector<std::string>{"30088.30S"});
}

// The viewers leave an empty file for a missing tile: it holds nothing to keep.
TEST_P(TileWriterTest, AnEmptyTileIsReplacedEvenWhenRefusing) {
    std::ofstream(tile()).close();
    EXPECT_EQ(write("  100", Overwrite::refuse), WriteOutcome::replacedEmpty);
    EXPECT_EQ(testsupport::fileContents(tile()), "  100");
    // The tile now holds 5 bytes, so the same call that replaced it a moment ago skips it.
    EXPECT_EQ(write("  999", Overwrite::refuse), WriteOutcome::skipped);
    EXPECT_EQ(entries(directory.path()), std::vector<std::string>{"30088.30S"});
}

TEST_P(TileWriterTest, ALinkInTheTilesPlaceIsNeitherFollowedNorReplacedUnlessForced) {
    const fs::path outside = directory.path() / "outside";
    fs::create_directory(outside);
    // The link dangles, so a write that followed it would create the target, which the checks
    // below would see.
    fs::create_symlink(outside / "target", tile());
    EXPECT_EQ(write("  100", Overwrite::refuse), WriteOutcome::skipped);
    EXPECT_FALSE(fs::exists(outside / "target"));
    EXPECT_EQ(write("  100", Overwrite::replace), WriteOutcome::written);
    EXPECT_FALSE(fs::is_symlink(tile()));
    EXPECT_FALSE(fs::exists(outside / "target"));
}

// A directory in the tile's place is refused apart from other failures, so that an import can
// skip it and go on.
TEST_P(TileWriterTest, ADirectoryInTheTilesPlaceIsNotReplaced) {
    fs::create_directory(tile());
    try {
        write("  100", Overwrite::replace);
        // This records a failure without throwing, so the checks after the try block still run.
        ADD_FAILURE() << "nothing raised";
    } catch (const relief::TileNotReplaced& refused) {
        EXPECT_EQ(refused.reason(), "Is a directory");
    }
    EXPECT_EQ(write("  100", Overwrite::refuse), WriteOutcome::skipped);
    // The entries alone can't tell a directory from a file of the same name.
    EXPECT_TRUE(fs::is_directory(tile()));
    EXPECT_EQ(entries(directory.path()), std::vector<std::string>{"30088.30S"});
}

TEST_P(TileWriterTest, AFailureSaysWhereAndLeavesNothing) {
    const fs::path missing = directory.path() / "missing";
    EXPECT_THROW(relief::writeTile(missing, "30088.30S", "  100", Overwrite::refuse, GetParam()),
                 relief::ToolError);
    // An empty list also shows that the missing folder was not created.
    EXPECT_EQ(entries(directory.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Kinds, TileWriterTest,
                         testing::Values(TemporaryFile::unnamed, TemporaryFile::named),
                         [](const auto& info) {
                             // gtest needs a distinct name for each parameter, so a third kind
                             // would need a name of its own here.
                             return info.param == TemporaryFile::unnamed ? "Unnamed" : "Named";
                         });

}  // namespace

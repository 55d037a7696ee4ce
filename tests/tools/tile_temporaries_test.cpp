#include "tools/relief_tiles/tile_temporaries.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;
using relief::temporaryTileName;

// The number of a process that has ended and been reaped: no process has it now.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

std::set<std::string> entries(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(TileTemporaries, TheNameGivesItsWriterBackAndNoOtherNameDoes) {
    EXPECT_EQ(relief::temporaryTileWriter(temporaryTileName("-100-2.30S", 4321, 7)), 4321);
    EXPECT_EQ(relief::temporaryTileWriter(temporaryTileName("136008.30S", 1, 99)), 1);
    for (const char* other :
         {".30088.30S.tmp", ".30088.30S.12.tmp", "30088.30S.12.0.tmp", ".30088.30S.12.0",
          ".tile.30S.12.0.tmp", ".30088.txt.12.0.tmp", ".30088.30S.0.0.tmp", ".30088.30S.-12.0.tmp",
          ".30088.30S.+12.0.tmp", ".30088.30S.12.x.tmp", ".30088.30S.99999999999.0.tmp",
          ".30088.30S..0.tmp", "..30S.12.0.tmp"}) {
        EXPECT_EQ(relief::temporaryTileWriter(other), std::nullopt) << other;
    }
}

// Of a folder's hidden names, only the regular files of the tool's shape whose process has ended
// go, a hard link to a tile among them (the named way's temporary once linked); a live run's
// temporary, a link, a directory and other names stay, and what a link points to is untouched.
TEST(TileTemporaries, OnlyTheFilesOfEndedRunsAreRemoved) {
    testsupport::TemporaryDirectory folder;
    const fs::path& dir = folder.path();
    const pid_t ended = endedProcess();
    const auto make = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name) << bytes;
    };
    make("30088.30S", "  100");
    make(temporaryTileName("30088.30S", ended, 0), "  200");
    make(temporaryTileName("-100-2.30S", ended, 3), "  300");
    fs::create_hard_link(dir / "30088.30S", dir / temporaryTileName("30088.30S", ended, 1));
    make(temporaryTileName("30089.30S", ::getpid(), 0), "  400");
    fs::create_directory(dir / "outside");
    make("outside/target", "  500");
    fs::create_symlink(dir / "outside" / "target", dir / temporaryTileName("30090.30S", ended, 0));
    fs::create_directory(dir / temporaryTileName("30091.30S", ended, 0));
    make(".30088.30S.tmp", "  600");
    make("." + std::to_string(ended) + ".0.tmp", "  700");

    EXPECT_EQ(relief::removeStaleTemporaries(dir), 3u);
    EXPECT_EQ(entries(dir),
              (std::set<std::string>{"30088.30S", temporaryTileName("30089.30S", ::getpid(), 0),
                                     "outside", temporaryTileName("30090.30S", ended, 0),
                                     temporaryTileName("30091.30S", ended, 0), ".30088.30S.tmp",
                                     "." + std::to_string(ended) + ".0.tmp"}));
    EXPECT_EQ(testsupport::fileContents(dir / "30088.30S"), "  100");
    EXPECT_EQ(testsupport::fileContents(dir / "outside" / "target"), "  500");
    EXPECT_TRUE(fs::is_symlink(dir / temporaryTileName("30090.30S", ended, 0)));
    EXPECT_EQ(relief::removeStaleTemporaries(dir), 0u);
}

TEST(TileTemporaries, AFolderThatCannotBeReadRemovesNothing) {
    testsupport::TemporaryDirectory folder;
    EXPECT_EQ(relief::removeStaleTemporaries(folder.path() / "missing"), 0u);
}

}  // namespace

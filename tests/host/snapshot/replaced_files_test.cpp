#include "host/snapshot/replaced_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"

namespace {

namespace fs = std::filesystem;

// A disk with room for so many bytes: each write takes what still fits, and once nothing does
// it fails as a full disk does.
struct FullDisk {
    std::size_t room = 0;

    ssize_t operator()(int fd, const void* data, std::size_t size) {
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        const std::size_t taken = std::min(size, room);
        room -= taken;
        return ::write(fd, data, taken);
    }
};

// The process's umask for as long as the test holds it.
class Umask {
  public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
    ~Umask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

class ReplacedFiles : public testing::Test {
  protected:
    std::string at(const std::string& name) const { return (directory.path() / name).string(); }

    void put(const std::string& name, const std::string& contents) const {
        std::ofstream(at(name), std::ios::binary) << contents;
    }

    std::string contents(const std::string& name) const {
        return testsupport::fileContents(at(name));
    }

    // Everything in the directory or a folder of it, hidden files included.
    std::set<std::string> names(const std::string& folder = "") const {
        std::set<std::string> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory.path() / folder)) {
            found.insert(entry.path().filename().string());
        }
        return found;
    }

    // The message of the failure, which every test here expects.
    static std::string failure(const std::vector<host::FileContents>& files,
                               const host::WriteCall& write = host::systemWrite) {
        try {
            host::replaceFiles(files, write);
        } catch (const host::FileWriteError& error) {
            return error.what();
        }
        return "no failure";
    }

    testsupport::TemporaryDirectory directory;
};

// The files are new or replace old ones whole, with the mode that the umask leaves.
TEST_F(ReplacedFiles, WritesEveryFileWithTheModeTheUmaskLeaves) {
    put("shot.json", "an older and longer snapshot");
    const Umask umask(027);
    const host::FileContents files[] = {{at("shot.png"), "PNG"}, {at("shot.json"), "{}"}};
    host::replaceFiles(files);
    EXPECT_EQ(names(), (std::set<std::string>{"shot.png", "shot.json"}));
    EXPECT_EQ(contents("shot.png"), "PNG");
    EXPECT_EQ(contents("shot.json"), "{}");
    for (const char* name : {"shot.png", "shot.json"}) {
        EXPECT_EQ(fs::status(at(name)).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
            << name;
    }
}

// Writes that take a byte at a time, half of them interrupted, still write everything.
TEST_F(ReplacedFiles, ResumesShortAndInterruptedWrites) {
    bool interrupt = false;
    const auto grudging = [&interrupt](int fd, const void* data, std::size_t size) -> ssize_t {
        interrupt = !interrupt;
        if (interrupt) {
            errno = EINTR;
            return -1;
        }
        return ::write(fd, data, std::min<std::size_t>(size, 1));
    };
    const host::FileContents files[] = {{at("shot.json"), "{\"mode\": 19}"}};
    host::replaceFiles(files, grudging);
    EXPECT_EQ(contents("shot.json"), "{\"mode\": 19}");
}

// A link at a name is replaced by the new file; the file it pointed to stays as it was.
TEST_F(ReplacedFiles, ReplacesALinkInsteadOfWritingThroughIt) {
    put("precious", "not a snapshot");
    fs::create_symlink("precious", at("shot.png"));
    const host::FileContents files[] = {{at("shot.png"), "PNG"}};
    host::replaceFiles(files);
    EXPECT_EQ(contents("precious"), "not a snapshot");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at("shot.png"))));
    EXPECT_EQ(contents("shot.png"), "PNG");
}

// Whichever file fails, and however, every name keeps what it held, and nothing new is left:
// no temporary file, no empty or partial file.
TEST_F(ReplacedFiles, FailureLeavesEveryNameAsItWas) {
    struct Case {
        const char* name;
        std::size_t room;
        std::string failure;
    };
    const std::string png(1000, 'P');
    const Case cases[] = {
        {"the disk fills within the first file", 300,
         "cannot write " + at("shot.png") + ": No space left on device"},
        {"the disk fills within the second file", png.size() + 1,
         "cannot write " + at("shot.json") + ": No space left on device"},
    };
    for (const Case& c : cases) {
        put("shot.png", "old picture");
        put("shot.json", "old record");
        EXPECT_EQ(failure({{at("shot.png"), png}, {at("shot.json"), "{}"}}, FullDisk{c.room}),
                  c.failure)
            << c.name;
        EXPECT_EQ(names(), (std::set<std::string>{"shot.png", "shot.json"})) << c.name;
        EXPECT_EQ(contents("shot.png"), "old picture") << c.name;
        EXPECT_EQ(contents("shot.json"), "old record") << c.name;
    }
}

// A name that cannot be taken, found while writing or while renaming: nothing is left behind,
// and the other file is not put in place either.
TEST_F(ReplacedFiles, NothingIsLeftWhenANameCannotBeTaken) {
    struct Case {
        const char* name;
        std::vector<host::FileContents> files;
        std::string failure;
    };
    const Case cases[] = {
        {"a missing folder after a file written",
         {{at("shot.png"), "PNG"}, {at("missing/shot.json"), "{}"}},
         "cannot write " + at("missing/shot.json") + ": No such file or directory"},
        {"a folder at the first name",
         {{at("folder"), "PNG"}, {at("shot.json"), "{}"}},
         "cannot write " + at("folder") + ": Is a directory"},
    };
    fs::create_directory(at("folder"));
    for (const Case& c : cases) {
        EXPECT_EQ(failure(c.files), c.failure) << c.name;
        EXPECT_EQ(names(), std::set<std::string>{"folder"}) << c.name;
        EXPECT_TRUE(fs::is_empty(at("folder"))) << c.name;
    }
}

TEST_F(ReplacedFiles, UnwritableFolderIsRefusedWithNothingLeft) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    fs::create_directory(at("locked"));
    put("locked/shot.png", "old picture");
    fs::permissions(at("locked"), fs::perms::owner_read | fs::perms::owner_exec);
    const std::string message = failure({{at("locked/shot.png"), "PNG"}});
    fs::permissions(at("locked"), fs::perms::owner_all);
    EXPECT_EQ(message, "cannot write " + at("locked/shot.png") + ": Permission denied");
    EXPECT_EQ(contents("locked/shot.png"), "old picture");
    EXPECT_EQ(names("locked"), std::set<std::string>{"shot.png"});
}

}  // namespace

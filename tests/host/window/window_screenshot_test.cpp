/*
 * Checks that screenshots get numbered names without replacing older files, and that a failed
 * write is reported with its path and reason.
 */
#include "host/window/window_screenshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temporary_directory.h"

namespace {

class WindowScreenshot : public ::testing::Test {
  protected:
    std::string contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    testsupport::TemporaryDirectory temporary_;
    // Initialised from temporary_, so it must stay declared after it.
    const std::string directory_ = temporary_.path().string();
    // Not a real image: the writer is expected to store the bytes as they are.
    const std::vector<std::uint8_t> png_{'P', 'N', 'G'};
};

TEST_F(WindowScreenshot, TakesTheFirstFreeNameAndOverwritesNothing) {
    EXPECT_EQ(host::screenshotName(1), "feru-0001.png");
    EXPECT_EQ(host::screenshotName(9999), "feru-9999.png");
    std::ofstream(directory_ + "/feru-0001.png") << "kept";
    // 0001 is taken, so the first call uses 0002, and the second finds that one taken too.
    EXPECT_EQ(host::writeScreenshot(png_, directory_), directory_ + "/feru-0002.png");
    EXPECT_EQ(host::writeScreenshot(png_, directory_), directory_ + "/feru-0003.png");
    EXPECT_EQ(contents(directory_ + "/feru-0001.png"), "kept");
    EXPECT_EQ(contents(directory_ + "/feru-0003.png"), "PNG");
}

TEST_F(WindowScreenshot, ADirectoryThatCannotBeWrittenIsAnError) {
    // A missing directory fails for root as well, which a directory without write permission would
    // not.
    const std::string missing = directory_ + "/missing";
    try {
        host::writeScreenshot(png_, missing);
        FAIL() << "no error";
    } catch (const host::ScreenshotError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot write " + missing + "/feru-0001.png: No such file or directory");
    }
}

}  // namespace

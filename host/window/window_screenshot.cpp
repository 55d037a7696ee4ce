/*
 * Saves a finished PNG under the first free numbered name. writeScreenshot tries the names in
 * order, and the file it manages to create goes to writeAll, which writes and closes it; failures
 * leave as ScreenshotError.
 */
#include "host/window/window_screenshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

ScreenshotError failure(const std::string& path, int error) {
    return ScreenshotError("cannot write " + path + ": " + std::strerror(error));
}

// Takes over fd and closes it on success and on failure alike, so the caller must not close it
// again.
void writeAll(int fd, std::span<const std::uint8_t> bytes, const std::string& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) {
            // Saved first, because close may change errno.
            const int error = errno;
            ::close(fd);
            throw failure(path, error);
        }
        // A write may take fewer bytes than asked; the next round goes on from here.
        done += static_cast<std::size_t>(written);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0) throw failure(path, errno);
}

}  // namespace

std::string screenshotName(int number) {
    constexpr std::size_t digits = 4;
    std::string number4 = std::to_string(number);
    if (number4.size() < digits) number4.insert(0, digits - number4.size(), '0');
    return "feru-" + number4 + ".png";
}

std::string writeScreenshot(std::span<const std::uint8_t> png, const std::string& directory) {
    constexpr mode_t fileMode = 0666;  // Less the umask, as any file a program creates.
    for (int number = 1; number <= lastScreenshotNumber; ++number) {
        const std::string path =
            directory == "." ? screenshotName(number) : directory + "/" + screenshotName(number);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, fileMode);
        // Only a taken name moves on to the next number; other errors, such as a missing
        // directory, would recur for each name.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) throw failure(path, errno);
        writeAll(fd, png, path);
        return path;
    }
    throw ScreenshotError("cannot write a screenshot: " + screenshotName(lastScreenshotNumber) +
                          " and every name before it are taken");
}

}  // namespace host

#include "tools/relief_tiles/tile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

[[noreturn]] void cannotRead(const std::filesystem::path& file, int error) {
    throw ToolError("cannot read " + file.string() + ": " + std::strerror(error));
}

std::optional<FileRefusal> kindRefused(mode_t mode) {
    if (S_ISREG(mode)) return std::nullopt;
    if (S_ISDIR(mode)) return FileRefusal::directory;
    if (S_ISFIFO(mode)) return FileRefusal::fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileRefusal::device;
    if (S_ISSOCK(mode)) return FileRefusal::socket;
    return FileRefusal::notRegular;
}

// Without waiting for a FIFO's writer, and without a terminal becoming the controlling one.
int openForReading(const std::filesystem::path& file) {
    int fd = -1;
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) cannotRead(file, errno);
    return fd;
}

std::size_t readSome(const std::filesystem::path& file, int fd, std::vector<char>& block) {
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) cannotRead(file, errno);
    }
}

// The file read through to its end. It may grow meanwhile; past the limit the viewer could
// not have opened it.
CheckedFile readThrough(const std::filesystem::path& file, int fd, std::size_t blockBytes) {
    std::vector<char> block(std::max<std::size_t>(blockBytes, 1));
    TileScan scan;
    std::uint64_t length = 0;
    while (const std::size_t got = readSome(file, fd, block)) {
        length += got;
        if (length >= viewerFileLimitBytes) {
            return CheckedFile{FileRefusal::fourGibOrMore, length, {}};
        }
        scan.take(std::string_view(block.data(), got));
    }
    return CheckedFile{std::nullopt, length, std::move(scan).finish()};
}

}  // namespace

CheckedFile checkTileFile(const std::filesystem::path& file, std::size_t blockBytes) {
    // A device or FIFO in a tile's place is not opened at all, as the viewer's DOS does: opening
    // some devices acts on them. A directory opens harmlessly for reading. The opened file's own
    // status decides, so that a FIFO or device put in its place between the look and the open
    // is refused all the same.
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode) &&
        !S_ISDIR(status.st_mode)) {
        return CheckedFile{kindRefused(status.st_mode), 0, {}};
    }
    const FileDescriptor fd(openForReading(file));
    if (::fstat(fd.get(), &status) != 0) cannotRead(file, errno);
    if (const auto refused = kindRefused(status.st_mode)) return CheckedFile{refused, 0, {}};
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size >= viewerFileLimitBytes) return CheckedFile{FileRefusal::fourGibOrMore, size, {}};
    return readThrough(file, fd.get(), blockBytes);
}

}  // namespace relief

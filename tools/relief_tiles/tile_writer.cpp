#include "tools/relief_tiles/tile_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "tools/relief_tiles/tile_temporaries.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

constexpr mode_t tileMode = 0644;
// Temporary names tried before giving up.
constexpr int temporaryNameTries = 100;

std::string failure(std::string_view what, const std::filesystem::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// Where a file system has no hard links (FAT, some network and FUSE file systems), link() says
// so with one of these.
bool noHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// A hidden name beside the tile's, of this process: a stale one of an earlier, killed run is
// passed over by the next attempt, and removed by the next import into the directory.
std::filesystem::path temporaryName(const std::filesystem::path& directory, std::string_view name,
                                    int attempt) {
    return directory / temporaryTileName(name, ::getpid(), attempt);
}

// Where a rename fails for what the tile's name holds rather than for the directory: a
// directory, a mount point, or a file of another user in a sticky directory. EPERM and EBUSY
// count only when the name is there, since a file system that cannot rename at all says EPERM
// too, and that is a failure of the whole import.
bool unreplaceable(int error, const std::filesystem::path& target) {
    if (error == EISDIR || error == ENOTEMPTY || error == EEXIST) return true;
    struct stat status {};
    return (error == EPERM || error == EBUSY) && ::lstat(target.c_str(), &status) == 0;
}

// Gives the temporary TEMPORARY the tile's name TARGET, over what has it.
void renameOver(const std::filesystem::path& temporary, const std::filesystem::path& target) {
    if (::rename(temporary.c_str(), target.c_str()) == 0) return;
    const int error = errno;
    if (unreplaceable(error, target)) throw TileNotReplaced(target, std::strerror(error));
    throw ToolError(failure("cannot write", target, error));
}

void writeAll(int descriptor, std::string_view bytes, const std::filesystem::path& shownAs) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) throw ToolError(failure("cannot write", shownAs, errno));
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

class Descriptor {
  public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    int get() const { return descriptor_; }
    // A close can still report a failed write.
    void close(const std::filesystem::path& shownAs) {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (::close(descriptor) != 0) throw ToolError(failure("cannot write", shownAs, errno));
    }

  private:
    int descriptor_;
};

// A temporary file by name in the tile's directory, removed on the way out unless it has taken
// the tile's name.
class NamedTemporaryFile {
  public:
    NamedTemporaryFile(const std::filesystem::path& directory, std::string_view name) {
        for (int attempt = 0; attempt < temporaryNameTries; ++attempt) {
            path_ = temporaryName(directory, name, attempt);
            const int descriptor =
                ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, tileMode);
            if (descriptor >= 0) {
                made_ = true;
                descriptor_.emplace(descriptor);
                return;
            }
            if (errno != EEXIST) break;
        }
        throw ToolError(failure("cannot create a file in", directory, errno));
    }
    NamedTemporaryFile(const NamedTemporaryFile&) = delete;
    NamedTemporaryFile& operator=(const NamedTemporaryFile&) = delete;
    ~NamedTemporaryFile() {
        descriptor_.reset();
        if (made_) ::unlink(path_.c_str());
    }

    void write(std::string_view bytes) {
        writeAll(descriptor_->get(), bytes, path_);
        descriptor_->close(path_);
    }

    // Takes the tile's name only when nothing has it, or an empty file: link() refuses an
    // existing name.
    WriteOutcome linkAs(const std::filesystem::path& target) {
        if (::link(path_.c_str(), target.c_str()) == 0) return WriteOutcome::written;
        if (errno == EEXIST) return replaceIfEmpty(target);
        if (!noHardLinks(errno)) throw ToolError(failure("cannot write", target, errno));
        // Without links, a name that appears between the look and the rename is replaced.
        if (tileExists(target.parent_path(), target.filename().string())) {
            return replaceIfEmpty(target);
        }
        renameAs(target);
        return WriteOutcome::written;
    }

    WriteOutcome replaceIfEmpty(const std::filesystem::path& target) {
        if (!emptyTile(target.parent_path(), target.filename().string())) {
            return WriteOutcome::skipped;
        }
        renameAs(target);
        return WriteOutcome::replacedEmpty;
    }

    void renameAs(const std::filesystem::path& target) {
        renameOver(path_, target);
        made_ = false;
    }

  private:
    std::filesystem::path path_;
    std::optional<Descriptor> descriptor_;
    bool made_ = false;
};

WriteOutcome writeNamed(const std::filesystem::path& directory, std::string_view name,
                        std::string_view bytes, Overwrite overwrite) {
    NamedTemporaryFile file(directory, name);
    file.write(bytes);
    const std::filesystem::path target = directory / name;
    if (overwrite == Overwrite::refuse) return file.linkAs(target);
    file.renameAs(target);
    return WriteOutcome::written;
}

// The tile's bytes in a file without a name (O_TMPFILE), which is given the tile's name only
// when whole: however the run ends, even by SIGKILL, nothing else is left in the directory.
// Empty where the kernel or the file system cannot, and the named way is taken.
std::optional<WriteOutcome> writeUnnamed(const std::filesystem::path& directory,
                                         std::string_view name, std::string_view bytes,
                                         Overwrite overwrite) {
    Descriptor file(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, tileMode));
    if (file.get() < 0) return std::nullopt;
    const std::filesystem::path target = directory / name;
    writeAll(file.get(), bytes, target);
    const std::string self = "/proc/self/fd/" + std::to_string(file.get());
    WriteOutcome replaced = WriteOutcome::written;
    if (overwrite == Overwrite::refuse) {
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return WriteOutcome::written;
        }
        if (errno != EEXIST) return std::nullopt;
        if (!emptyTile(directory, name)) return WriteOutcome::skipped;
        replaced = WriteOutcome::replacedEmpty;
    }
    // A replacement is linked under a temporary name and renamed over the tile.
    for (int attempt = 0; attempt < temporaryNameTries; ++attempt) {
        const std::filesystem::path temporary = temporaryName(directory, name, attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        try {
            renameOver(temporary, target);
        } catch (...) {
            ::unlink(temporary.c_str());
            throw;
        }
        return replaced;
    }
    return std::nullopt;
}

}  // namespace

WriteOutcome writeTile(const std::filesystem::path& directory, std::string_view name,
                       std::string_view bytes, Overwrite overwrite, TemporaryFile first) {
    if (first == TemporaryFile::unnamed) {
        if (const auto outcome = writeUnnamed(directory, name, bytes, overwrite)) return *outcome;
    }
    return writeNamed(directory, name, bytes, overwrite);
}

void checkTileDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        throw ToolError("cannot write tiles into " + directory.string() + ": " +
                        (error ? error.message() : "not a directory"));
    }
}

bool tileExists(const std::filesystem::path& directory, std::string_view name) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(directory / name, ignored));
}

bool emptyTile(const std::filesystem::path& directory, std::string_view name) {
    struct stat status {};
    const std::filesystem::path path = directory / name;
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0;
}

bool directoryInPlace(const std::filesystem::path& directory, std::string_view name) {
    struct stat status {};
    const std::filesystem::path path = directory / name;
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace relief

#include "tools/relief_tiles/tile_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

constexpr mode_t tileMode = 0644;
// Temporary names tried before giving up: a stale one of an earlier, killed run is passed over.
constexpr int temporaryNameTries = 100;

std::string failure(std::string_view what, const std::filesystem::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

// A temporary file of the tile's, removed on the way out unless it has taken the tile's name.
class TemporaryFile {
  public:
    TemporaryFile(const std::filesystem::path& directory, std::string_view name) {
        for (int attempt = 0; attempt < temporaryNameTries; ++attempt) {
            path_ = directory / ("." + std::string(name) + "." + std::to_string(::getpid()) + "." +
                                 std::to_string(attempt) + ".tmp");
            descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, tileMode);
            if (descriptor_ >= 0 || errno != EEXIST) break;
        }
        if (descriptor_ < 0) throw ToolError(failure("cannot create a file in", directory, errno));
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (!kept_) ::unlink(path_.c_str());
    }

    void write(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(descriptor_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) throw ToolError(failure("cannot write", path_, errno));
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // Closed before it takes the tile's name, since a close can still report a failed write.
    void close() {
        const int descriptor = descriptor_;
        descriptor_ = -1;
        if (::close(descriptor) != 0) throw ToolError(failure("cannot write", path_, errno));
    }

    // Takes the tile's name only when nothing has it: link() refuses an existing name.
    WriteOutcome linkAs(const std::filesystem::path& target) {
        if (::link(path_.c_str(), target.c_str()) == 0) return WriteOutcome::written;
        if (errno == EEXIST) return WriteOutcome::skipped;
        throw ToolError(failure("cannot write", target, errno));
    }

    void renameAs(const std::filesystem::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            throw ToolError(failure("cannot write", target, errno));
        }
        kept_ = true;
    }

  private:
    std::filesystem::path path_;
    int descriptor_ = -1;
    bool kept_ = false;
};

}  // namespace

WriteOutcome writeTile(const std::filesystem::path& directory, std::string_view name,
                       std::string_view bytes, Overwrite overwrite) {
    TemporaryFile file(directory, name);
    file.write(bytes);
    file.close();
    const std::filesystem::path target = directory / name;
    if (overwrite == Overwrite::refuse) return file.linkAs(target);
    file.renameAs(target);
    return WriteOutcome::written;
}

bool tileExists(const std::filesystem::path& directory, std::string_view name) {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(directory / name, ignored));
}

}  // namespace relief

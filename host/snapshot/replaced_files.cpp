#include "host/snapshot/replaced_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <random>

#include "host/printable_text.h"

namespace host {

namespace {

FileWriteError failure(const std::string& path, int error) {
    return FileWriteError("cannot write " + printable(path) + ": " + std::strerror(error));
}

// A new file under a name of its own beside the target: in the same directory, so that the
// rename stays within one file system and is atomic. Hidden, so that a listing of the finished
// files does not show it. Created exclusively with mode 0666, so that the kernel applies the
// umask and the directory's default ACL as for any new file (mkstemp's 0600 would need the
// mode put right by hand, from a umask that a process cannot read without changing it).
class TemporaryFile {
  public:
    explicit TemporaryFile(const std::string& target) {
        constexpr int attempts = 100;
        constexpr mode_t fileMode = 0666;
        const std::filesystem::path targetPath(target);
        std::random_device randomBits;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(randomBits()));
            path_ = (targetPath.parent_path() / ("." + targetPath.filename().string() + suffix))
                        .string();
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, fileMode);
            if (fd_ >= 0) return;
            if (errno != EEXIST) throw failure(target, errno);
        }
        throw failure(target, EEXIST);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    int fd() const { return fd_; }

    // Closes the file; gives the errno of a failed close, or 0. Only the close tells whether
    // data that the file system deferred reached the disk.
    int close() {
        const int status = ::close(fd_);
        fd_ = -1;
        return status == 0 ? 0 : errno;
    }

    // Gives the file the target's name; from then on it is no longer temporary.
    void renameTo(const std::string& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) throw failure(target, errno);
        path_.clear();
    }

  private:
    std::string path_;
    int fd_ = -1;
};

// One file's new contents, complete on the disk under a temporary name.
class StagedFile {
  public:
    StagedFile(const FileContents& file, const WriteCall& write)
        : target_(file.path), temporary_(file.path) {
        writeAll(file.bytes, write);
        // Synced before the rename: after a crash the name shows the old file or the new one,
        // never an empty one.
        if (::fsync(temporary_.fd()) != 0) throw failure(target_, errno);
        if (const int error = temporary_.close()) throw failure(target_, error);
    }

    void commit() { temporary_.renameTo(target_); }

  private:
    void writeAll(std::string_view bytes, const WriteCall& write) {
        while (!bytes.empty()) {
            const ssize_t written = write(temporary_.fd(), bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) throw failure(target_, errno);
            // No progress and no error: nothing more will fit.
            if (written == 0) throw failure(target_, ENOSPC);
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    std::string target_;
    TemporaryFile temporary_;
};

}  // namespace

ssize_t systemWrite(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}

void replaceFiles(std::span<const FileContents> files, const WriteCall& write) {
    // A deque, whose elements stay where they are built: a staged file cannot move.
    std::deque<StagedFile> staged;
    for (const FileContents& file : files) staged.emplace_back(file, write);
    for (StagedFile& file : staged) file.commit();
}

void checkReplaceable(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) throw failure(path, EISDIR);
    const TemporaryFile probe(path);
}

}  // namespace host

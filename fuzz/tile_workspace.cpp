/*
 * Keeps a directory for the tiles and makes, removes and inspects files in it. The constructor
 * makes it the process's current directory and the other methods resolve relative names against
 * that, so nothing may change directory in between.
 */
#include "fuzz/tile_workspace.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fuzz/finding.h"

namespace fuzz {

namespace {

constexpr mode_t readWriteMode = 0644;
constexpr mode_t readOnlyMode = 0444;

}  // namespace

TileWorkspace::TileWorkspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "feru-fuzz-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
    check(::mkdtemp(pattern.data()) != nullptr, "no temporary directory for the tiles");
    directory_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
}

TileWorkspace::~TileWorkspace() {
    std::error_code ignored;
    // Leaves the directory before removing it; the error_code overloads keep a failure from
    // throwing out of the destructor.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(directory_, ignored);
}

// Through the system calls rather than a stream: a run writes one tile for every input.
void TileWorkspace::putTile(std::string_view name, std::string_view content,
                            Permission permission) {
    // O_EXCL below refuses an existing file, and open applies the mode only to a file it creates.
    removeTile(name);
    const std::string path(name);
    const mode_t mode = permission == Permission::readOnly ? readOnlyMode : readWriteMode;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    check(fd >= 0, "the tile's file could not be made");
    const ssize_t written = ::write(fd, content.data(), content.size());
    ::close(fd);
    // A short write counts as a failure too.
    check(written == static_cast<ssize_t>(content.size()), "the tile's file could not be written");
}

void TileWorkspace::removeTile(std::string_view name) {
    ::unlink(std::string(name).c_str());
}

bool TileWorkspace::holdsEmptyTile(std::string_view name) const {
    struct stat status {};
    return ::stat(std::string(name).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_size == 0;
}

}  // namespace fuzz

#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host {

// A file that could not be written. The message is "cannot write PATH: REASON", the path made
// printable.
class FileWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A file's path and the whole of what it is to hold.
struct FileContents {
    std::string path;
    std::string_view bytes;
};

// The system call that puts bytes into an open file, as write(2) does; a test gives one that
// fails part way, as a full disk would.
using WriteCall = std::function<ssize_t(int fd, const void* data, std::size_t size)>;
ssize_t systemWrite(int fd, const void* data, std::size_t size);

// Puts each file in place whole or not at all. Every file is first written, synced and closed
// under a temporary name beside its own, then each is renamed over its name in turn, so that a
// name never shows a partial file and a link at a name is replaced, never written through. Until
// the renames, a failure leaves every name as it was and no temporary file behind; only a rename
// that fails after an earlier one succeeded leaves the earlier file replaced. New files get the
// mode any program's files get: 0666 less the umask. Throws FileWriteError naming the file.
void replaceFiles(std::span<const FileContents> files, const WriteCall& write = systemWrite);

// Whether replaceFiles could put a file at the path: its temporary is created beside it and
// removed again, and the path is no directory. Throws FileWriteError as replaceFiles would.
void checkReplaceable(const std::string& path);

}  // namespace host

#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <functional>

namespace pc {

// The host's system calls behind DOS's file opening, reading and writing. Tests and
// benchmarks put their own in to count the calls or to make the host fail as a disk can; the
// defaults are the calls themselves. Each sets errno on failure, as the calls do.
struct HostFileCalls {
    std::function<int(const char* path, int flags, mode_t mode)> open =
        [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    std::function<ssize_t(int fd, void* buffer, std::size_t count, off_t offset)> pread =
        [](int fd, void* buffer, std::size_t count, off_t offset) {
            return ::pread(fd, buffer, count, offset);
        };
    std::function<ssize_t(int fd, const void* buffer, std::size_t count, off_t offset)> pwrite =
        [](int fd, const void* buffer, std::size_t count, off_t offset) {
            return ::pwrite(fd, buffer, count, offset);
        };
};

}  // namespace pc

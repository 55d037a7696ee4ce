/*
 * Fills whichever of descriptors 0 to 2 are closed with /dev/null, and has SIGPIPE ignored
 * throughout the process.
 */
#include "host/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace host {

void openMissingStandardDescriptors() {
    // Ascending order matters: with 0 and 2 closed, 0 is filled first, so the open for 2 returns
    // 2.
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: this one, since those below it are open.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened == fd) continue;
        if (opened >= 0) ::close(opened);
        throw std::system_error(errno, std::generic_category(),
                                "cannot open /dev/null in place of a closed standard descriptor");
    }
}

void ignoreBrokenPipes() {
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace host

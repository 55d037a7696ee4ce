/*
 * Loops over write(2), moving past what each short write took.
 */
#include "host/terminal/signal_safe_write.h"

#include <unistd.h>

#include <cerrno>

namespace host {

void writeAllSignalSafe(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        // A return of zero stops too, since retrying it could loop forever.
        if (written <= 0) return;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

}  // namespace host

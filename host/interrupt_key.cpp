/*
 * Checks SIGINT's disposition, then the controlling terminal's modes and foreground process group;
 * a query that fails counts as no.
 */
#include "host/interrupt_key.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>

namespace host {

bool typedInterruptReachesProcess() {
    struct sigaction current {};
    if (::sigaction(SIGINT, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return false;
    // /dev/tty names the controlling terminal even when standard input is redirected.
    const int fd = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    termios modes{};
    const bool reaches = ::tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ISIG) != 0 &&
                         modes.c_cc[VINTR] != _POSIX_VDISABLE && ::tcgetpgrp(fd) == ::getpgrp();
    ::close(fd);
    return reaches;
}

}  // namespace host

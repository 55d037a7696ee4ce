#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <functional>
#include <string>

namespace testsupport {

// What a child's run gave: its exit status (-1 when it did not exit), and every byte that its
// terminal was sent.
struct ChildRun {
    int status = -1;
    std::string terminalGot;
};

// The body in a child process of a session of its own, whose controlling terminal is a new
// pseudo-terminal (raw, so that bytes arrive as written), standard error included unless the
// body moves it. The body's result is the child's exit status.
inline ChildRun inControllingTerminal(const std::function<int(int terminal)>& body) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return {};
    const std::string slaveName = ::ptsname(master);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        const int slave = ::open(slaveName.c_str(), O_RDWR);
        if (slave < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(100);
        termios modes{};
        ::tcgetattr(slave, &modes);
        ::cfmakeraw(&modes);
        modes.c_lflag |= ISIG;
        ::tcsetattr(slave, TCSANOW, &modes);
        ::dup2(slave, STDERR_FILENO);
        ::_exit(body(slave));
    }
    ChildRun run;
    std::array<char, 256> chunk{};
    for (;;) {
        const ssize_t count = ::read(master, chunk.data(), chunk.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;  // EIO once the child and its terminal are gone
        run.terminalGot.append(chunk.data(), static_cast<std::size_t>(count));
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(master);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}  // namespace testsupport

#include "host/terminal/terminal_device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/front_end_unavailable.h"

namespace host {

namespace {

constexpr TerminalSize fallbackSize{80, 24};

// Raw input as the terminal gives it key by key: no echo, no line editing, no flow control
// from keys, no translation of CR; output passed through untouched. Signals from keys only
// where the control keys are to be signals; their characters are left as the shell set them.
// A read waits for one byte, and the host reads only when poll says a byte is there.
termios rawModes(termios modes, ControlKeys controlKeys) {
    modes.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_cflag |= CS8;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    if (controlKeys == ControlKeys::keys) modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

}  // namespace

std::unique_ptr<TerminalDevice> TerminalDevice::open() {
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        throw FrontEndUnavailable(std::string("no controlling terminal (/dev/tty: ") +
                                  std::strerror(errno) + ")");
    }
    termios saved{};
    if (::tcgetattr(fd, &saved) != 0) {
        const int error = errno;
        ::close(fd);
        throw FrontEndUnavailable(std::string("/dev/tty is no terminal: ") + std::strerror(error));
    }
    return std::unique_ptr<TerminalDevice>(new TerminalDevice(fd, saved));
}

TerminalDevice::TerminalDevice(int fd, const termios& saved) : fd_(fd), saved_(saved) {}

void TerminalDevice::takeOver(ControlKeys controlKeys) {
    if (takenOver_) return;
    takenOver_ = true;
    const termios raw = rawModes(saved_, controlKeys);
    standardErrorHold_ = std::make_unique<StandardErrorHold>();
    signalGuard_ = std::make_unique<TerminalSignalGuard>(fd_, saved_, raw);
    ::tcsetattr(fd_, TCSAFLUSH, &raw);
    write(terminalTakeOverBytes);
}

TerminalDevice::~TerminalDevice() {
    restore();
    ::close(fd_);
}

TerminalSize TerminalDevice::size() const {
    winsize window{};
    if (::ioctl(fd_, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0) {
        return fallbackSize;
    }
    return TerminalSize{window.ws_col, window.ws_row};
}

bool TerminalDevice::drained() const {
    int waiting = 0;
    return ::ioctl(fd_, TIOCOUTQ, &waiting) != 0 || waiting == 0;
}

bool TerminalDevice::write(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd_, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

void TerminalDevice::giveScreenBack() {
    if (!takenOver_ || screenGivenBack_) return;
    screenGivenBack_ = true;
    writeTerminalRestore(fd_);
    notePaletteState(PaletteState::asFound);
}

void TerminalDevice::restore() {
    if (!takenOver_ || restored_) return;
    restored_ = true;
    // A signal meanwhile would end the process with the kept lines half written out.
    const EndingSignalsHeldOff heldOff;
    giveScreenBack();
    ::tcsetattr(fd_, TCSADRAIN, &saved_);
    standardErrorHold_.reset();
    signalGuard_.reset();
}

}  // namespace host

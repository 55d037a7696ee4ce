#pragma once

#include <termios.h>

#include <memory>
#include <string_view>

#include "host/terminal/held_standard_error.h"
#include "host/terminal/terminal_signals.h"

namespace host {

// A terminal's size in character cells.
struct TerminalSize {
    int columns = 0;
    int rows = 0;
    friend bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// What the terminal's Ctrl-C, Ctrl-\ and Ctrl-Z are: keys like any other, for the program
// that reads its keys there, or the signals that they are in a shell (SIGINT, SIGQUIT,
// SIGTSTP), when the keys come from a redirected standard input and nothing else would end or
// stop the program from this terminal.
enum class ControlKeys { keys, signals };

// The controlling terminal (/dev/tty), taken over for drawing: the alternate screen, the cursor
// hidden, raw input (no echo, no line editing, the control keys as ControlKeys says), and
// standard error held while it goes to this terminal (StandardErrorHold). All of it is given
// back by restore() or the destructor, and, through the terminal's signal guard, when the
// process is ended by a signal.
class TerminalDevice {
  public:
    // The controlling terminal, not yet taken over; throws FrontEndUnavailable when the process
    // has none.
    static std::unique_ptr<TerminalDevice> open();
    // Takes the terminal over for drawing. Once only.
    void takeOver(ControlKeys controlKeys = ControlKeys::keys);
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;
    ~TerminalDevice();

    int fd() const { return fd_; }
    // The size the terminal reports now; 80 x 24 when it reports none.
    TerminalSize size() const;
    // Whether everything written has gone out to the terminal.
    bool drained() const;
    // Writes all of the bytes; false when the terminal takes no more (it has gone away).
    bool write(std::string_view bytes) const;
    // Gives the screen back: the palette as it was, the alternate screen left, the cursor
    // shown. The modes stay raw, so that the terminal's answers still to come can be read.
    // Once only; later calls do nothing.
    void giveScreenBack();
    // Gives the screen back if that has not been done, sets the modes found at the start, and
    // writes out what standard error kept meanwhile. Once only; later calls do nothing.
    void restore();

  private:
    TerminalDevice(int fd, const termios& saved);

    int fd_ = -1;
    termios saved_{};
    bool takenOver_ = false;
    bool screenGivenBack_ = false;
    bool restored_ = false;
    std::unique_ptr<TerminalSignalGuard> signalGuard_;
    std::unique_ptr<StandardErrorHold> standardErrorHold_;
};

}  // namespace host

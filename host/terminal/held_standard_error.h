#pragma once

namespace host {

// Standard error while the terminal host holds the controlling terminal and standard error
// goes to it: a line written there would be drawn over by the next frame and go with the
// alternate screen. So meanwhile the lines are kept in memory (a memfd in the place of
// descriptor 2) and written out once the terminal is given back: by release() at the end, and
// by the signal guard on a signal's way out or at a stop, after which it holds them again.
class StandardErrorHold {
  public:
    // Holds standard error when it is the controlling terminal; otherwise, or when no memfd can
    // be had, leaves it as it is.
    StandardErrorHold();
    StandardErrorHold(const StandardErrorHold&) = delete;
    StandardErrorHold& operator=(const StandardErrorHold&) = delete;
    // Releases it if that has not been done.
    ~StandardErrorHold();

    // Puts standard error back and writes out what was kept. Async-signal-safe; does nothing
    // when it is not held.
    static void release();
    // After a stop, once the terminal is taken over again: holds standard error again, kept
    // empty. Async-signal-safe; does nothing when it is held or was never held.
    static void holdAgain();

  private:
    bool holding_ = false;
};

}  // namespace host

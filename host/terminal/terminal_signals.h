#pragma once

#include <signal.h>
#include <termios.h>

namespace host {

// Restores a terminal that the process has taken over when a signal ends the process: SIGTERM,
// SIGHUP, SIGINT and SIGQUIT, and the signals of a crash (SIGABRT, SIGSEGV, SIGBUS). The
// handler writes the bytes that give the screen back, sets the saved modes, writes out what
// standard error kept meanwhile (StandardErrorHold), and raises the signal again with its
// default action, so that the process ends as the signal meant.
//
// A stop from outside (SIGTSTP) gives the terminal back the same way before the process stops;
// when it goes on (SIGCONT, after `fg`, or after a SIGSTOP that gave nothing back) the terminal
// is taken over again and redrawRequested() says that the whole screen must be drawn anew.
// Only one terminal is guarded at a time.
class TerminalSignalGuard {
  public:
    TerminalSignalGuard(int fd, const termios& saved, const termios& raw);
    TerminalSignalGuard(const TerminalSignalGuard&) = delete;
    TerminalSignalGuard& operator=(const TerminalSignalGuard&) = delete;
    // Puts back the handlers found before.
    ~TerminalSignalGuard();
};

// Whether the terminal has been taken over again since the last call, after a stop: what it
// showed is gone.
bool redrawRequested();

// The signals that end or stop the process from outside (SIGTERM, SIGHUP, SIGINT, SIGQUIT,
// SIGTSTP, SIGCONT) are best taken by the thread that draws, so that no frame goes on being
// written after the handler has given the screen back. Blocking them on the drawing thread
// before the other threads start keeps them from those threads, which inherit the mask;
// unblocking them on the drawing thread afterwards makes it the only one that takes them.
void blockEndingSignals();
void unblockEndingSignals();

// The signals from outside held off on this thread for the object's life, the mask found
// before put back after it: for a way out that a handler must not cut in two.
class EndingSignalsHeldOff {
  public:
    EndingSignalsHeldOff();
    EndingSignalsHeldOff(const EndingSignalsHeldOff&) = delete;
    EndingSignalsHeldOff& operator=(const EndingSignalsHeldOff&) = delete;
    ~EndingSignalsHeldOff();

  private:
    sigset_t previous_{};
};

// What takes a terminal's screen over: the alternate screen, the cursor hidden, default
// colours, the screen cleared.
inline constexpr char terminalTakeOverBytes[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
// What gives a taken-over terminal's screen back: CAN, which breaks off a sequence that a
// signal may have cut in two, the end of a synchronized update likewise cut off, default
// colours, the cursor shown, the alternate screen left.
inline constexpr char terminalRestoreBytes[] = "\x18\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";
// What gives a redefined palette back before that: every entry as the terminal had it (OSC
// 104), after a CAN of its own.
inline constexpr char terminalPaletteResetBytes[] = "\x18\x1b]104\x1b\\";

// Whether the terminal's palette holds colours of the host's, so that giving the terminal back
// (at the end, on a signal, on a stop) resets it first.
enum class PaletteState { asFound, redefined };
void notePaletteState(PaletteState state);

// How many answers to status requests the terminal still owes (none for a terminal that does
// not answer), so that giving the terminal back on a signal first reads them, for a second at
// most, and none reaches the shell as typed input.
void noteAnswersOwed(int count);

// Writes what gives the terminal back: terminalPaletteResetBytes when the palette is
// redefined, then terminalRestoreBytes. Async-signal-safe.
void writeTerminalRestore(int fd);

}  // namespace host

#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/key_strokes.h"

namespace host {

// How long a terminal's Esc waits for the rest of an escape sequence. A terminal sends a
// sequence in one go, so a byte that comes later than this belongs to a key of its own.
constexpr std::chrono::milliseconds escapeTimeoutMs{50};

// What the terminal sends back to the host's queries, which is never a key: the answer to a
// status request (CSI 5 n), and the colour of a palette entry (OSC 4).
enum class TerminalReply { status, paletteEntry };

// Turns the bytes a terminal sends for its keys into key strokes: ASCII codes as the keys that
// type them, the CSI and SS3 sequences of the cursor, editing and function keys (xterm's and
// the Linux console's forms, with their modifier parameter) as extended keys, and Esc before a
// character as Alt with that character. A lone Esc is told from the start of a sequence only
// by time: the reader calls timeOut when nothing more came within escapeTimeoutMs.
//
// The terminal's answers and reports come in the same stream and are swallowed: CSI sequences
// with a private marker (CSI ? ... c, CSI ? ... $ y), the status reports CSI Ps n, and the
// control strings OSC, DCS, APC, PM and SOS up to their BEL or ST. The status reports and the
// OSC 4 answers are kept, in the order they came, for takeReplies.
class TerminalInput {
  public:
    std::vector<KeyStroke> feed(std::span<const std::uint8_t> bytes);
    // Whether an Esc or an unfinished sequence waits for more bytes.
    bool waiting() const { return state_ != State::ground; }
    // Nothing more came: a waiting Esc is the Esc key, an unfinished sequence is dropped.
    std::vector<KeyStroke> timeOut();
    // The replies that have come since the last call, oldest first.
    std::vector<TerminalReply> takeReplies();

  private:
    enum class State { ground, escape, csi, ss3, consoleFunction, controlString, stringEscape };

    void take(std::uint8_t byte, std::vector<KeyStroke>& keys);
    void takeGround(std::uint8_t byte, std::vector<KeyStroke>& keys);
    void takeEscape(std::uint8_t byte, std::vector<KeyStroke>& keys);
    void takeCsi(std::uint8_t byte, std::vector<KeyStroke>& keys);
    void endCsi(std::uint8_t final, std::vector<KeyStroke>& keys);
    void takeControlString(std::uint8_t byte);
    void endControlString();

    State state_ = State::ground;
    std::string parameters_;
    // The control string's introducer, and the start of its text, enough to tell its kind.
    std::uint8_t stringKind_ = 0;
    std::string stringStart_;
    std::vector<TerminalReply> replies_;
};

}  // namespace host

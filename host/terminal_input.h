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

// Turns the bytes a terminal sends for its keys into key strokes: ASCII codes as the keys that
// type them, the CSI and SS3 sequences of the cursor, editing and function keys (xterm's and
// the Linux console's forms, with their modifier parameter) as extended keys, and Esc before a
// character as Alt with that character. A lone Esc is told from the start of a sequence only
// by time: the reader calls timeOut when nothing more came within escapeTimeoutMs.
class TerminalInput {
  public:
    std::vector<KeyStroke> feed(std::span<const std::uint8_t> bytes);
    // Whether an Esc or an unfinished sequence waits for more bytes.
    bool waiting() const { return state_ != State::ground; }
    // Nothing more came: a waiting Esc is the Esc key, an unfinished sequence is dropped.
    std::vector<KeyStroke> timeOut();

  private:
    enum class State { ground, escape, csi, ss3, consoleFunction };

    void take(std::uint8_t byte, std::vector<KeyStroke>& keys);
    void takeGround(std::uint8_t byte, std::vector<KeyStroke>& keys);
    void takeEscape(std::uint8_t byte, std::vector<KeyStroke>& keys);
    void takeCsi(std::uint8_t byte, std::vector<KeyStroke>& keys);
    void endCsi(std::uint8_t final, std::vector<KeyStroke>& keys);

    State state_ = State::ground;
    std::string parameters_;
};

}  // namespace host

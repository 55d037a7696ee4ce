#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "console/standard_handles.h"

namespace pc {
class Machine;
}

namespace console {

// The keyboard poll behind the one-key commands: it never waits for the keyboard. From a
// redirected standard input it reads one byte a poll instead, waiting for it.
class KeyboardPoll {
  public:
    // The int 16h functions are chosen by whether the data area says an enhanced keyboard is
    // there.
    KeyboardPoll(pc::Machine& machine, Device input);

    // The key waiting, as a text of 0, 1 or 2 characters that stays valid until the next poll;
    // none when a redirected standard input has run out.
    std::optional<std::string_view> poll();

  private:
    // Which int 16h functions read the keyboard: 00h/01h, or 10h/11h on an enhanced keyboard.
    enum class KeyFunctions { standard, enhanced };

    std::optional<std::string_view> readInput();

    pc::Machine& machine_;
    Device input_ = Device::console;
    KeyFunctions functions_ = KeyFunctions::standard;
    // The last key taken, which the text of the poll points into.
    std::array<char, 2> keyText_{};
};

}  // namespace console

#pragma once

#include <cstdint>
#include <functional>

#include "console/console.h"
#include "console/display_notes.h"
#include "console/keyboard_poll.h"
#include "console/pause.h"
#include "console/program_end.h"
#include "console/random_generator.h"
#include "console/standard_handles.h"
#include "console/takeover.h"
#include "console/text_screen.h"

namespace console {

// What the console is made of, each part set up by its constructor at the program's start in
// the order below, and gone in the reverse order: the pause's hooks before the vectors taken
// over.
struct ConsoleParts {
    ConsoleParts(pc::Machine& machine, std::function<void()> endSequenceBegins);

    Takeover takeover;
    StandardHandles handles;
    TextScreen screen;
    KeyboardPoll keys;
    Pause pause;
    RandomGenerator random;
    ProgramEnd end;
};

// The console's parts behind the run's first use. Every operation reaches them through use(),
// whose first call, from an operation of any kind or a display's mode change, does the text
// screen's first-use duties; only what the start noted is read without a use.
class Console::Parts final : public DisplayNotes {
  public:
    Parts(pc::Machine& machine, std::function<void()> endSequenceBegins);

    ConsoleParts& use();
    const ConsoleParts& noted() const { return parts_; }

    void beforeModeChange() override;
    void noteVideoMode(std::uint8_t mode) override;
    std::uint8_t knownVideoMode() const override;

  private:
    ConsoleParts parts_;
    bool used_ = false;
};

}  // namespace console

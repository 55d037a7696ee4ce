// The console: its parts, set up in order at the program's start, the duties of its first use,
// and the operations that its parts carry out.

#include "console/console.h"

#include <optional>
#include <utility>

#include "console/console_parts.h"

namespace console {

// Members are initialised in the order the class declares them, whatever the order of this list;
// handles must be declared before keys, whose constructor takes handles.input().
ConsoleParts::ConsoleParts(pc::Machine& machine, std::function<void()> endSequenceBegins)
    : takeover(machine),
      handles(machine),
      screen(machine),
      keys(machine, handles.input()),
      pause(machine),
      end(machine, std::move(endSequenceBegins)) {}

// Building the parts does not yet take the screen into use; that waits for the first call of
// use().
Console::Parts::Parts(pc::Machine& machine, std::function<void()> endSequenceBegins)
    : parts_(machine, std::move(endSequenceBegins)) {}

ConsoleParts& Console::Parts::use() {
    if (!used_) {
        // Set before the call, so that a nested use() gets the parts back instead of starting the
        // duties again.
        used_ = true;
        parts_.screen.takeIntoUse();
    }
    return parts_;
}

// Runs the first-use duties while the old mode still stands; once they are done, this changes
// nothing.
void Console::Parts::beforeModeChange() {
    use();
}

void Console::Parts::noteVideoMode(std::uint8_t mode) {
    use().screen.noteVideoMode(mode);
}

// Reads the parts directly, so asking for the mode does not count as a first use.
std::uint8_t Console::Parts::knownVideoMode() const {
    return parts_.screen.knownMode();
}

Console::Console(pc::Machine& machine, std::function<void()> endSequenceBegins)
    : machine_(machine), parts_(std::make_unique<Parts>(machine, std::move(endSequenceBegins))) {}

// Defaulted here, where Parts is a complete type, as deleting it requires.
Console::~Console() = default;

DisplayNotes& Console::displayNotes() {
    return *parts_;
}

bool Console::inputIsConsole() const {
    return parts_->noted().handles.input() == Device::console;
}

bool Console::outputIsConsole() const {
    return parts_->noted().handles.output() == Device::console;
}

void Console::setTextColours(int foreground, int background, const Where& where) {
    parts_->use().screen.setColours(foreground, background, where);
}

void Console::clearScreen(const Where&) {
    parts_->use().screen.clear();
}

void Console::moveCursor(int row, int column, const Where& where) {
    parts_->use().screen.moveCursor(row, column, where);
}

void Console::putText(std::string_view text, const Where&) {
    parts_->use().screen.write(text, LineEnding::none);
}

void Console::putLine(std::string_view text, const Where&) {
    parts_->use().screen.write(text, LineEnding::end);
}

void Console::resetTextPalette() {
    parts_->use().screen.resetPalette();
}

// A redirected standard input that has run out ends the program normally.
std::string_view Console::pollKey(const Where&) {
    const std::optional<std::string_view> key = parts_->use().keys.poll();
    // endProgram must not return here, since the next line dereferences key.
    if (!key) endProgram(EndKind::normal);
    return *key;
}

// A pause counts as use too: as the first operation, it takes the screen into use before waiting.
void Console::pauseSeconds(std::int32_t seconds, const Where&) {
    parts_->use().pause.wait(seconds);
}

}  // namespace console

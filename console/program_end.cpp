// The orderly end of the program, the key prompt after a fatal error, and the console's DOS
// output.

#include "console/program_end.h"

#include <cstdint>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/console_parts.h"
#include "console/dos_output.h"
#include "console/message_table.h"
#include "console/service_calls.h"
#include "pc/bios/bios_data_area.h"
#include "pc/dos/dos_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace console {

namespace {

// About 0.2 s of the 18.2 ticks a second, so that a key already being typed when the report
// appears does not dismiss it at once.
constexpr int promptDelayTicks = 4;
constexpr std::uint8_t directInputNoEcho = 0x07;
constexpr std::string_view lineEnd = "\r\n";
constexpr std::uint16_t firstFileHandle = 5;
constexpr std::uint16_t handleCount = 20;

}  // namespace

ProgramEnd::ProgramEnd(pc::Machine& machine, std::function<void()> endSequenceBegins)
    : machine_(machine), endSequenceBegins_(std::move(endSequenceBegins)) {}

// The tick count in the data area changes once a tick, and starts again at midnight: count
// the changes, halted between them.
void ProgramEnd::waitTicks(int ticks) {
    pc::Interrupts& interrupts = machine_.interrupts();
    auto interruptsOff = interrupts.disable();
    std::uint32_t seen = machine_.memory().read32(pc::bda::at(pc::bda::timerTicks));
    for (int passed = 0; passed < ticks;) {
        if (interrupts.poweredOff()) throw pc::PoweredOff{};
        interrupts.enableAndHalt(interruptsOff);
        interruptsOff.lock();
        const std::uint32_t now = machine_.memory().read32(pc::bda::at(pc::bda::timerTicks));
        if (now != seen) ++passed;
        seen = now;
    }
}

// Keys typed before the prompt are thrown away (DOS 0Ch flushes the type-ahead buffer), then
// one key is read without echo.
void ProgramEnd::keyPrompt() {
    writeDirectOutput(machine_, lineEnd);
    writeDirectOutput(machine_, messageText(messages::hitAnyKey));
    waitTicks(promptDelayTicks);
    pc::Registers key;
    key.setAh(pc::dosFunctions::flushThenInput);
    key.setAl(directInputNoEcho);
    callDos(machine_, key);
    writeDirectOutput(machine_, lineEnd);
}

// Errors are ignored: most of the handles were never open.
void ProgramEnd::closeFiles() {
    for (std::uint16_t handle = firstFileHandle; handle < handleCount; ++handle) {
        pc::Registers close;
        close.setAh(pc::dosFunctions::closeFile);
        close.bx = handle;
        callDos(machine_, close);
    }
}

void ProgramEnd::tellEndSequence() const {
    if (endSequenceBegins_) endSequenceBegins_();
}

void ProgramEnd::returnToSystem(int exitStatus) {
    pc::Registers exit;
    exit.setAh(pc::dosFunctions::exitWithCode);
    exit.setAl(static_cast<std::uint8_t>(exitStatus));
    callDos(machine_, exit);
    // DOS does not come back from function 4Ch.
    throw pc::ProgramExit{exitStatus};
}

void Console::writeDirect(std::string_view text) {
    parts_->use();
    writeDirectOutput(machine_, text);
}

void Console::writeStandardError(std::string_view line) {
    parts_->use();
    writeStandardErrorLine(machine_, line);
}

// The files are closed first, so that nothing is left open while the prompt waits for the
// user. The end sequence begins with the screen as the user last saw it: after the report and
// its prompt, before the display is restored.
void Console::endProgram(EndKind kind, int exitStatus) {
    ConsoleParts& parts = parts_->use();
    parts.end.closeFiles();
    if (kind == EndKind::fatal && parts.handles.input() == Device::console &&
        parts.handles.output() == Device::console) {
        parts.end.keyPrompt();
    }
    parts.end.tellEndSequence();
    parts.screen.restoreStart();
    parts.pause.removeHooks();
    parts.takeover.giveBack();
    parts.end.returnToSystem(exitStatus);
}

}  // namespace console

// The orderly end of the program, the key prompt after a fatal error, and the console's DOS
// output.

#include <algorithm>

#include "console/console.h"
#include "console/console_state.h"
#include "console/message_table.h"
#include "pc/bios/bios_data_area.h"
#include "pc/bios/video_functions.h"
#include "pc/dos/dos_functions.h"
#include "pc/machine.h"
#include "pc/memory.h"

namespace console {

namespace {

// About 0.2 s of the 18.2 ticks a second, so that a key already being typed when the report
// appears does not dismiss it at once.
constexpr int promptDelayTicks = 4;
constexpr std::uint8_t directInputNoEcho = 0x07;
constexpr std::string_view lineEnd = "\r\n";
constexpr std::uint16_t firstFileHandle = 5;
constexpr std::uint16_t handleCount = 20;
constexpr std::uint16_t standardErrorHandle = 2;

}  // namespace

// The tick count in the data area changes once a tick, and starts again at midnight: count
// the changes, halted between them.
void Console::State::waitTicks(int ticks) {
    pc::Interrupts& interrupts = machine.interrupts();
    auto interruptsOff = interrupts.disable();
    std::uint32_t seen = machine.memory().read32(pc::bda::at(pc::bda::timerTicks));
    for (int passed = 0; passed < ticks;) {
        if (interrupts.poweredOff()) throw pc::PoweredOff{};
        interrupts.enableAndHalt(interruptsOff);
        interruptsOff.lock();
        const std::uint32_t now = machine.memory().read32(pc::bda::at(pc::bda::timerTicks));
        if (now != seen) ++passed;
        seen = now;
    }
}

// Keys typed before the prompt are thrown away (DOS 0Ch flushes the type-ahead buffer), then
// one key is read without echo.
void Console::State::keyPrompt() {
    writeDirect(lineEnd);
    writeDirect(messageText(messages::hitAnyKey));
    waitTicks(promptDelayTicks);
    pc::Registers key;
    key.setAh(pc::dosFunctions::flushThenInput);
    key.setAl(directInputNoEcho);
    dos(key);
    writeDirect(lineEnd);
}

// Errors are ignored: most of the handles were never open.
void Console::State::closeFiles() {
    for (std::uint16_t handle = firstFileHandle; handle < handleCount; ++handle) {
        pc::Registers close;
        close.setAh(pc::dosFunctions::closeFile);
        close.bx = handle;
        dos(close);
    }
}

// The start mode comes back if another one shows (the BIOS clears the screen), then the text
// palette, the page and the cursor as they were at start, at the write position.
void Console::State::restoreDisplay() {
    if (knownMode != startMode) {
        pc::Registers setMode;
        setMode.setAh(pc::videoFunctions::setMode);
        setMode.setAl(startMode);
        video(setMode);
        knownMode = startMode;
        noteTextGeometry();
        row = 1;
        column = 1;
    }
    loadTextPalette();
    pc::Registers page;
    page.setAh(pc::videoFunctions::selectPage);
    page.setAl(startPage);
    video(page);
    pc::Registers shape;
    shape.setAh(pc::videoFunctions::setCursorShape);
    shape.cx = startCursorShape;
    video(shape);
    placeCursor();
}

void Console::State::writeDirect(std::string_view text) {
    for (const char character : text) {
        pc::Registers output;
        output.setAh(pc::dosFunctions::directConsole);
        output.setDl(static_cast<std::uint8_t>(character));
        dos(output);
    }
}

void Console::writeDirect(std::string_view text) {
    state_->firstUse();
    state_->writeDirect(text);
}

// A DOS line: the text and CR LF, written through handle 2 in pieces that the buffer takes.
void Console::writeStandardError(std::string_view line) {
    State& state = *state_;
    state.firstUse();
    const Text bytes = Text(line) + Text(lineEnd);
    pc::Memory& memory = machine_.memory();
    for (std::size_t done = 0; done < bytes.size();) {
        const std::size_t piece =
            std::min<std::size_t>(bytes.size() - done, buffers::outputLineBytes);
        for (std::size_t i = 0; i < piece; ++i) {
            memory.write8(buffers::segment, static_cast<std::uint16_t>(buffers::outputLine + i),
                          static_cast<std::uint8_t>(bytes[done + i]));
        }
        pc::Registers write;
        write.setAh(pc::dosFunctions::writeFile);
        write.bx = standardErrorHandle;
        write.cx = static_cast<std::uint16_t>(piece);
        write.ds = buffers::segment;
        write.dx = buffers::outputLine;
        state.dos(write);
        done += piece;
    }
}

// The files are closed first, so that nothing is left open while the prompt waits for the
// user. The snapshot of the end sequence is the screen as the user last saw it: after the
// report and its prompt, before the display is restored.
void Console::endProgram(EndKind kind, int exitStatus) {
    State& state = *state_;
    state.firstUse();
    state.closeFiles();
    if (kind == EndKind::fatal && state.input == Device::console &&
        state.output == Device::console) {
        state.keyPrompt();
    }
    machine_.markEndSequence();
    state.restoreDisplay();
    state.giveBack();
    pc::Registers exit;
    exit.setAh(pc::dosFunctions::exitWithCode);
    exit.setAl(static_cast<std::uint8_t>(exitStatus));
    state.dos(exit);
    // DOS does not come back from function 4Ch.
    throw pc::ProgramExit{exitStatus};
}

}  // namespace console

#include "pc/dos/dos_console.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "pc/bios/bios_data_area.h"
#include "pc/bios/video_functions.h"
#include "pc/dos/dos.h"
#include "pc/interrupt_vectors.h"
#include "pc/keyboard/keyboard_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace pc {

namespace {

constexpr std::uint8_t teletypeColour = 0x07;  // light grey, for the graphics modes
constexpr std::uint8_t directInputRequest = 0xFF;
constexpr std::uint8_t characterReady = 0xFF;
constexpr std::uint8_t noCharacter = 0x00;
// What the character functions give at the end of a redirected input: Ctrl-Z, DOS's end of
// file.
constexpr std::uint8_t endOfFile = 0x1A;
constexpr std::uint8_t carriageReturn = '\r';
constexpr std::uint8_t lineFeed = '\n';
constexpr std::uint8_t backspace = '\b';
// A read of handle 0 from the console takes a line of up to 127 characters, as DOS's.
constexpr std::size_t consoleLineBytes = 128;

// Console output has no error return that anyone looks at; a failing write ends it, and one
// into a pipe that nobody reads any more ends the program.
void writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EPIPE) throw OutputClosed{};
        if (written <= 0) return;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
}

}  // namespace

DosConsole::DosConsole(Machine& machine, const DosOptions& options)
    : machine_(machine),
      options_(options),
      redirected_(options.standardInput, machine.interrupts()) {}

void DosConsole::output(std::uint8_t character) {
    if (!options_.outputIsConsole) {
        writeAll(options_.standardOutput, std::span(&character, 1));
        return;
    }
    Registers registers;
    registers.setAh(videoFunctions::teletype);
    registers.setAl(character);
    registers.setBl(teletypeColour);
    registers.setBh(machine_.memory().read8(bda::at(bda::activePage)));
    machine_.interrupt(vectors::video, registers);
}

void DosConsole::writeOutput(std::span<const std::uint8_t> bytes) {
    if (!options_.outputIsConsole) {
        writeAll(options_.standardOutput, bytes);
        return;
    }
    for (const std::uint8_t byte : bytes) output(byte);
}

// Int 16h functions 00h and 01h, through which DOS's console driver reads the keyboard.
std::uint16_t DosConsole::takeKey() {
    Registers registers;
    registers.setAh(keyboardFunctions::takeKey);
    machine_.interrupt(vectors::keyboard, registers);
    return registers.ax;
}

bool DosConsole::keyWaiting() {
    Registers registers;
    registers.setAh(keyboardFunctions::peekKey);
    machine_.interrupt(vectors::keyboard, registers);
    return !registers.zero;
}

std::optional<std::uint8_t> DosConsole::readInputByte() {
    if (lookahead_) return std::exchange(lookahead_, std::nullopt);
    if (inputEnded_) return std::nullopt;
    std::uint8_t byte = 0;
    if (redirected_.read(std::span(&byte, 1)) == 0) {
        inputEnded_ = true;
        return std::nullopt;
    }
    return byte;
}

// An extended key gives 00h now and its scan code at the next call.
std::uint8_t DosConsole::readCharacter() {
    if (pendingScanCode_) return *std::exchange(pendingScanCode_, std::nullopt);
    if (!options_.inputIsConsole) return readInputByte().value_or(endOfFile);
    const std::uint16_t key = takeKey();
    const auto character = static_cast<std::uint8_t>(key);
    if (character == 0) pendingScanCode_ = static_cast<std::uint8_t>(key >> 8);
    return character;
}

std::uint8_t DosConsole::inputStatus() {
    if (pendingScanCode_) return characterReady;
    if (options_.inputIsConsole) {
        return keyWaiting() ? characterReady : noCharacter;
    }
    if (!lookahead_) lookahead_ = readInputByte();
    return lookahead_ ? characterReady : noCharacter;
}

void DosConsole::readWithEcho(Registers& registers) {
    const std::uint8_t character = readCharacter();
    if (character != 0) output(character);
    registers.setAl(character);
}

// 06h: AL returns the character written; input sets ZF when nothing is waiting.
void DosConsole::directConsole(Registers& registers) {
    if (registers.dl() != directInputRequest) {
        output(registers.dl());
        registers.setAl(registers.dl());
        return;
    }
    if (inputStatus() == noCharacter) {
        registers.zero = true;
        registers.setAl(0);
        return;
    }
    registers.zero = false;
    registers.setAl(readCharacter());
}

// A line as DOS's line editor takes it: echoed, Backspace takes back the last character,
// Enter ends it; extended keys are not part of a line. From a redirected input, a line ends
// at CR or LF (an LF that begins a line is the rest of a CR LF).
std::string DosConsole::editLine(std::size_t limit) {
    std::string line;
    for (;;) {
        const std::uint8_t character = readCharacter();
        if (character == carriageReturn) break;
        if (!options_.inputIsConsole && inputEnded_) break;
        if (character == 0) {
            readCharacter();
            continue;
        }
        if (character == lineFeed && !options_.inputIsConsole) {
            if (line.empty()) continue;
            break;
        }
        if (character == backspace) {
            if (line.empty()) continue;
            line.pop_back();
            writeOutput(std::to_array<std::uint8_t>({backspace, ' ', backspace}));
            continue;
        }
        if (line.size() + 1 >= limit) continue;
        line.push_back(static_cast<char>(character));
        output(character);
    }
    output(carriageReturn);
    return line;
}

// 0Ah: DS:DX holds the room for characters (the CR included) and receives the count typed
// and the line, ended by CR.
void DosConsole::readLine(Registers& registers) {
    MemoryBus& memory = machine_.memory();
    const Linear buffer = linear(registers.ds, registers.dx);
    const std::uint8_t room = memory.read8(buffer);
    if (room == 0) return;
    const std::string line = editLine(room);
    memory.write8(buffer + 1, static_cast<std::uint8_t>(line.size()));
    for (std::size_t i = 0; i < line.size(); ++i) {
        memory.write8(buffer + 2 + static_cast<Linear>(i), static_cast<std::uint8_t>(line[i]));
    }
    memory.write8(buffer + 2 + static_cast<Linear>(line.size()), carriageReturn);
}

void DosConsole::flushThenInput(Registers& registers) {
    if (options_.inputIsConsole) {
        pendingScanCode_.reset();
        while (keyWaiting()) takeKey();
    }
    typedLine_.clear();
    switch (registers.al()) {
        case 0x01:
            readWithEcho(registers);
            break;
        case 0x06:
            directConsole(registers);
            break;
        case 0x07:
        case 0x08:
            registers.setAl(readCharacter());
            break;
        case 0x0A:
            readLine(registers);
            break;
        default:
            break;
    }
}

// From the console a read waits for a whole line and hands it out with its CR LF, over as
// many reads as it takes; a redirected input is read as it comes.
std::size_t DosConsole::readInput(std::span<std::uint8_t> into) {
    if (!options_.inputIsConsole) {
        if (into.empty()) return 0;
        if (lookahead_) {
            into[0] = *std::exchange(lookahead_, std::nullopt);
            return 1;
        }
        if (inputEnded_) return 0;
        const std::size_t count = redirected_.read(into);
        if (count == 0) inputEnded_ = true;
        return count;
    }
    if (typedLine_.empty()) {
        typedLine_ = editLine(consoleLineBytes) + "\r\n";
        output(lineFeed);
    }
    const std::size_t count = std::min(into.size(), typedLine_.size());
    std::copy_n(typedLine_.begin(), count, into.begin());
    typedLine_.erase(0, count);
    return count;
}

}  // namespace pc

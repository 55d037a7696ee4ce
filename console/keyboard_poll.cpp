// The keyboard poll behind the one-key commands: it never waits for the keyboard.

#include "console/keyboard_poll.h"

#include <cstdint>

#include "console/console_buffers.h"
#include "console/service_calls.h"
#include "pc/bios/bios_data_area.h"
#include "pc/dos/dos_functions.h"
#include "pc/keyboard/keyboard_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace console {

namespace {

// Int 16h functions 10h-12h exist when the data area says an enhanced keyboard is there.
constexpr std::uint8_t enhancedKeyboardBit = 0x10;
// The BIOS stores Ctrl-Break as an entry of character 0 and scan code 0.
constexpr std::uint16_t ctrlBreakEntry = 0x0000;
// The enhanced keyboard's separate cursor and editing keys come with E0h, and some of its new
// combinations with F0h, in place of the character 00h.
constexpr std::uint8_t greyKeyPrefix = 0xE0;
constexpr std::uint8_t enhancedKeyPrefix = 0xF0;

// The empty text that a poll without a key gives, shared so that it costs nothing to build.
constexpr std::string_view noKey{};

bool enhancedKeyboard(pc::Machine& machine) {
    return (pc::BiosDataArea(machine.memory()).byte(pc::bda::keyboardFlags3) &
            enhancedKeyboardBit) != 0;
}

bool extendedKey(std::uint8_t character, std::uint8_t scanCode) {
    if (character == 0) return true;
    return scanCode != 0 && (character == greyKeyPrefix || character == enhancedKeyPrefix);
}

}  // namespace

KeyboardPoll::KeyboardPoll(pc::Machine& machine, Device input)
    : machine_(machine),
      input_(input),
      functions_(enhancedKeyboard(machine) ? KeyFunctions::enhanced : KeyFunctions::standard) {}

std::optional<std::string_view> KeyboardPoll::poll() {
    if (input_ == Device::redirected) return readInput();
    const bool enhanced = functions_ == KeyFunctions::enhanced;
    for (;;) {
        pc::Registers peek;
        peek.setAh(enhanced ? pc::keyboardFunctions::peekEnhancedKey
                            : pc::keyboardFunctions::peekKey);
        if (callKeyboard(machine_, peek).zero) return noKey;
        pc::Registers take;
        take.setAh(enhanced ? pc::keyboardFunctions::takeEnhancedKey
                            : pc::keyboardFunctions::takeKey);
        const std::uint16_t key = callKeyboard(machine_, take).ax;
        if (key == ctrlBreakEntry) continue;
        const std::uint8_t character = pc::Registers::low(key);
        const std::uint8_t scanCode = pc::Registers::high(key);
        if (extendedKey(character, scanCode)) {
            keyText_ = {'\0', static_cast<char>(scanCode)};
            return std::string_view(keyText_.data(), 2);
        }
        keyText_[0] = static_cast<char>(character);
        return std::string_view(keyText_.data(), 1);
    }
}

std::optional<std::string_view> KeyboardPoll::readInput() {
    pc::Registers read;
    read.setAh(pc::dosFunctions::readFile);
    read.bx = 0;
    read.cx = 1;
    read.ds = buffers::segment;
    read.dx = buffers::inputByte;
    const pc::Registers answer = callDos(machine_, read);
    if (answer.carry || answer.ax == 0) return std::nullopt;
    keyText_[0] = static_cast<char>(machine_.memory().read8(buffers::segment, buffers::inputByte));
    return std::string_view(keyText_.data(), 1);
}

}  // namespace console

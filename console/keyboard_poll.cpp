// The keyboard poll behind the one-key commands: it never waits for the keyboard.

#include "console/console.h"
#include "console/console_state.h"
#include "pc/dos/dos_functions.h"
#include "pc/keyboard/keyboard_functions.h"
#include "pc/machine.h"
#include "pc/memory.h"

namespace console {

namespace {

// The BIOS stores Ctrl-Break as an entry of character 0 and scan code 0.
constexpr std::uint16_t ctrlBreakEntry = 0x0000;
// The enhanced keyboard's separate cursor and editing keys come with E0h, and some of its new
// combinations with F0h, in place of the character 00h.
constexpr std::uint8_t greyKeyPrefix = 0xE0;
constexpr std::uint8_t enhancedKeyPrefix = 0xF0;

// The empty text that a poll without a key gives, shared so that it costs nothing to build.
constexpr std::string_view noKey{};

bool extendedKey(std::uint8_t character, std::uint8_t scanCode) {
    if (character == 0) return true;
    return scanCode != 0 && (character == greyKeyPrefix || character == enhancedKeyPrefix);
}

}  // namespace

std::string_view Console::pollKey(const Where&) {
    State& state = *state_;
    state.firstUse();
    if (state.input == Device::redirected) {
        pc::Registers read;
        read.setAh(pc::dosFunctions::readFile);
        read.bx = 0;
        read.cx = 1;
        read.ds = buffers::segment;
        read.dx = buffers::inputByte;
        const pc::Registers answer = state.dos(read);
        if (answer.carry || answer.ax == 0) endProgram(EndKind::normal);
        state.keyText[0] =
            static_cast<char>(machine_.memory().read8(buffers::segment, buffers::inputByte));
        return std::string_view(state.keyText.data(), 1);
    }
    const bool enhanced = state.keyFunctions == KeyFunctions::enhanced;
    for (;;) {
        pc::Registers peek;
        peek.setAh(enhanced ? pc::keyboardFunctions::peekEnhancedKey
                            : pc::keyboardFunctions::peekKey);
        if (state.keyboard(peek).zero) return noKey;
        pc::Registers take;
        take.setAh(enhanced ? pc::keyboardFunctions::takeEnhancedKey
                            : pc::keyboardFunctions::takeKey);
        const std::uint16_t key = state.keyboard(take).ax;
        if (key == ctrlBreakEntry) continue;
        const std::uint8_t character = pc::Registers::low(key);
        const std::uint8_t scanCode = pc::Registers::high(key);
        if (extendedKey(character, scanCode)) {
            state.keyText = {'\0', static_cast<char>(scanCode)};
            return std::string_view(state.keyText.data(), 2);
        }
        state.keyText[0] = static_cast<char>(character);
        return std::string_view(state.keyText.data(), 1);
    }
}

}  // namespace console

// The BIOS keyboard services, interrupt 16h.

#include "pc/bios/bios_data_area.h"
#include "pc/keyboard/keyboard.h"
#include "pc/keyboard/keyboard_flags.h"
#include "pc/keyboard/keyboard_functions.h"
#include "pc/keyboard/keyboard_table.h"
#include "pc/machine.h"
#include "pc/registers.h"

namespace pc {

namespace {

// The 84-key keyboard's BIOS knew no scan code above 84h (F11, F12 and the new Ctrl and Alt
// combinations lie above it).
constexpr std::uint8_t lastStandardScanCode = 0x84;
// The keypad's Enter and / come as E00Dh and E02Fh; the standard functions give them the
// scan codes of the main Enter and / keys.
constexpr std::uint8_t enterScanCode = 0x1C;
constexpr std::uint8_t slashScanCode = 0x35;

// Function 12h's AH: the bits that 0040:0018h has not got in the same place.
constexpr std::uint8_t extendedRightCtrl = 0x04;
constexpr std::uint8_t extendedRightAlt = 0x08;
constexpr std::uint8_t extendedSysReq = 0x80;

}  // namespace

void Keyboard::call(Registers& registers) {
    switch (registers.ah()) {
        case keyboardFunctions::takeKey:
            registers.ax = takeKey(KeyForm::standard);
            break;
        case keyboardFunctions::takeEnhancedKey:
            registers.ax = takeKey(KeyForm::enhanced);
            break;
        case keyboardFunctions::peekKey:
            peekKey(registers, KeyForm::standard);
            break;
        case keyboardFunctions::peekEnhancedKey:
            peekKey(registers, KeyForm::enhanced);
            break;
        case keyboardFunctions::shiftFlags:
            registers.setAl(read(bda::keyboardFlags));
            break;
        case keyboardFunctions::enhancedShiftFlags:
            registers.setAl(read(bda::keyboardFlags));
            registers.setAh(extendedShiftFlags());
            break;
        default:
            break;
    }
}

// A buffer word as a reading function returns it, or none when that function discards it.
std::optional<std::uint16_t> Keyboard::asSeenBy(std::uint16_t word, KeyForm form) {
    const std::uint8_t scanCode = Registers::high(word);
    const std::uint8_t character = Registers::low(word);
    const bool marked = scanCode != 0 && character == enhancedOnlyMark;
    if (form == KeyForm::enhanced) {
        return marked ? static_cast<std::uint16_t>(word & 0xFF00) : word;
    }
    if (scanCode == greyKeyMark) {
        const std::uint8_t scan = character == '/' ? slashScanCode : enterScanCode;
        return static_cast<std::uint16_t>((scan << 8) | character);
    }
    if (marked || scanCode > lastStandardScanCode) return std::nullopt;
    if (scanCode != 0 && character == greyKeyMark) return static_cast<std::uint16_t>(word & 0xFF00);
    return word;
}

// Functions 00h and 10h wait for a key with interrupts enabled and the processor halted, so
// that the keyboard's interrupt can bring one; a word the function discards is taken away.
std::uint16_t Keyboard::takeKey(KeyForm form) {
    Interrupts& interrupts = machine_.interrupts();
    auto interruptsOff = interrupts.disable();
    for (;;) {
        while (const auto word = buffer_.peek()) {
            buffer_.drop();
            if (const auto seen = asSeenBy(*word, form)) return *seen;
        }
        if (interrupts.poweredOff()) throw PoweredOff{};
        interrupts.enableAndHalt(interruptsOff);
        interruptsOff.lock();
    }
}

// Functions 01h and 11h: ZF clear and the next key in AX, which stays in the buffer, or ZF
// set when there is none. Words that 01h would discard on reading are discarded here. A
// program that runs flat out never waits, so its key test is where switching the machine off
// stops it.
void Keyboard::peekKey(Registers& registers, KeyForm form) {
    if (machine_.interrupts().poweredOff()) throw PoweredOff{};
    auto interruptsOff = machine_.interrupts().disable();
    while (const auto word = buffer_.peek()) {
        if (const auto seen = asSeenBy(*word, form)) {
            registers.ax = *seen;
            registers.zero = false;
            return;
        }
        buffer_.drop();
    }
    registers.zero = true;
}

// Function 12h's AH: which of the left and right Ctrl and Alt keys and of the lock keys are
// held down.
std::uint8_t Keyboard::extendedShiftFlags() const {
    const std::uint8_t held = read(bda::keyboardFlags2);
    const std::uint8_t mode = read(bda::keyboardFlags3);
    auto flags = static_cast<std::uint8_t>(held & (heldKeys::leftCtrl | heldKeys::leftAlt |
                                                   heldKeys::scrollLock | heldKeys::numLock |
                                                   heldKeys::capsLock));
    if (mode & keyboardMode::rightCtrl) flags |= extendedRightCtrl;
    if (mode & keyboardMode::rightAlt) flags |= extendedRightAlt;
    if (held & heldKeys::sysReq) flags |= extendedSysReq;
    return flags;
}

}  // namespace pc

// The BIOS keyboard interrupt, vector 9: one byte from port 60h at a time.

#include "pc/bios/bios_data_area.h"
#include "pc/interrupt_vectors.h"
#include "pc/keyboard/keyboard.h"
#include "pc/keyboard/keyboard_flags.h"
#include "pc/keyboard/keyboard_table.h"
#include "pc/machine.h"

namespace pc {

namespace {

constexpr std::uint16_t dataPort = 0x60;
constexpr std::uint16_t ctrlBreakWord = 0x0000;
constexpr std::uint8_t breakFlagSet = 0x80;
constexpr std::uint8_t eitherShift = shiftFlags::leftShift | shiftFlags::rightShift;

bool isKeypadDigit(const KeyWords& key) {
    const auto character = static_cast<std::uint8_t>(key.shift);
    return key.group == KeyGroup::keypad && character >= '0' && character <= '9';
}

}  // namespace

void Keyboard::interrupt(Registers&) {
    // The processor clears the interrupt flag on entry, a software INT 9 included.
    auto interruptsOff = machine_.interrupts().disable();
    const std::uint8_t code = machine_.inb(dataPort);
    const std::uint8_t mode = read(bda::keyboardFlags3);
    if (code == scanCodes::greyPrefix || code == scanCodes::pausePrefix) {
        const auto prefix =
            code == scanCodes::greyPrefix ? keyboardMode::lastE0 : keyboardMode::lastE1;
        write(bda::keyboardFlags3, static_cast<std::uint8_t>(mode | prefix));
        return;
    }
    if (mode & keyboardMode::lastE1) {
        pauseSequence(code);
        return;
    }
    write(bda::keyboardFlags3, static_cast<std::uint8_t>(mode & ~keyboardMode::lastE0));
    const Block block = (mode & keyboardMode::lastE0) ? Block::grey : Block::main;
    const Edge edge = (code & scanCodes::breakBit) ? Edge::release : Edge::press;
    const auto make = static_cast<std::uint8_t>(code & ~scanCodes::breakBit);
    if (shiftKey(make, block, edge) || edge == Edge::release) return;
    pressKey(make, block);
}

// Pause sends E1h 1Dh 45h E1h 9Dh C5h: the 1Dh is no Ctrl key, and the 45h no Num Lock. With
// Ctrl held it is Break. The BIOS's pause loop, which holds the program until the next key,
// is not kept: the program's own wait for a key does the same here.
void Keyboard::pauseSequence(std::uint8_t code) {
    if ((code & ~scanCodes::breakBit) == scanCodes::leftCtrl) return;
    const std::uint8_t mode = read(bda::keyboardFlags3);
    write(bda::keyboardFlags3, static_cast<std::uint8_t>(mode & ~keyboardMode::lastE1));
    if (code == scanCodes::numLock && (read(bda::keyboardFlags) & shiftFlags::ctrl)) ctrlBreak();
}

// Shift, Ctrl, Alt and the lock keys change the flags and store nothing. Returns whether the
// code was one of them.
bool Keyboard::shiftKey(std::uint8_t make, Block block, Edge edge) {
    switch (make) {
        case scanCodes::leftShift:
        case scanCodes::rightShift:
            // After E0h these are the shifts that the keyboard fakes around the grey keys.
            if (block == Block::main) {
                const bool left = make == scanCodes::leftShift;
                setFlagWhile(bda::keyboardFlags,
                             left ? shiftFlags::leftShift : shiftFlags::rightShift,
                             edge == Edge::press);
            }
            return true;
        case scanCodes::leftCtrl:
            modifierKey(ctrlKeys, block, edge);
            return true;
        case scanCodes::leftAlt:
            modifierKey(altKeys, block, edge);
            if (edge == Edge::release) endAltKeypadEntry();
            return true;
        case scanCodes::capsLock:
            lockKey(shiftFlags::capsLock, heldKeys::capsLock, edge);
            return true;
        case scanCodes::numLock:
            lockKey(shiftFlags::numLock, heldKeys::numLock, edge);
            return true;
        case scanCodes::scrollLock:
            if (block == Block::main) lockKey(shiftFlags::scrollLock, heldKeys::scrollLock, edge);
            if (block == Block::grey && edge == Edge::press &&
                (read(bda::keyboardFlags) & shiftFlags::ctrl)) {
                ctrlBreak();
            }
            return true;
        case scanCodes::insert:
            // Ins goes on to be a key; its release only ends its being held.
            if (edge == Edge::press) return false;
            setFlagWhile(bda::keyboardFlags2, heldKeys::insert, edge == Edge::press);
            return true;
        default:
            return false;
    }
}

void Keyboard::modifierKey(const ModifierKeys& keys, Block block, Edge edge) {
    const bool down = edge == Edge::press;
    if (block == Block::grey) {
        setFlagWhile(bda::keyboardFlags3, keys.rightHeld, down);
    } else {
        setFlagWhile(bda::keyboardFlags2, keys.leftHeld, down);
    }
    const bool either =
        (read(bda::keyboardFlags3) & keys.rightHeld) || (read(bda::keyboardFlags2) & keys.leftHeld);
    setFlagWhile(bda::keyboardFlags, keys.either, either);
}

void Keyboard::setFlagWhile(std::uint16_t field, std::uint8_t flag, bool condition) {
    const std::uint8_t flags = read(field);
    write(field, static_cast<std::uint8_t>(condition ? flags | flag : flags & ~flag));
}

// A lock key toggles its state when it goes down, not again while it repeats.
void Keyboard::lockKey(std::uint8_t lockFlag, std::uint8_t heldFlag, Edge edge) {
    const bool repeat = edge == Edge::press && (read(bda::keyboardFlags2) & heldFlag);
    setFlagWhile(bda::keyboardFlags2, heldFlag, edge == Edge::press);
    if (edge == Edge::release || repeat) return;
    write(bda::keyboardFlags, static_cast<std::uint8_t>(read(bda::keyboardFlags) ^ lockFlag));
}

// Alt held while keypad digits are typed gives the character of that decimal code when Alt
// goes up; a code of 0 gives nothing.
void Keyboard::endAltKeypadEntry() {
    const std::uint8_t code = read(bda::altKeypadEntry);
    if (code == 0 || (read(bda::keyboardFlags) & shiftFlags::alt)) return;
    write(bda::altKeypadEntry, 0);
    buffer_.store(code);
}

void Keyboard::pressKey(std::uint8_t make, Block block) {
    const KeyWords* key =
        findKey(block == Block::grey ? std::span<const KeyWords>(keyTables::greyKeys)
                                     : std::span<const KeyWords>(keyTables::mainKeys),
                make);
    if (key == nullptr) return;
    if ((read(bda::keyboardFlags) & shiftFlags::alt) && isKeypadDigit(*key)) {
        const auto digit = static_cast<std::uint8_t>(key->shift) - '0';
        write(bda::altKeypadEntry,
              static_cast<std::uint8_t>(read(bda::altKeypadEntry) * 10 + digit));
        return;
    }
    const std::uint16_t word = keyWord(*key);
    if (word == noKey) return;
    if (make == scanCodes::insert) toggleInsert(word);
    buffer_.store(word);
}

// Alt goes before Ctrl, and Ctrl before Shift, as the BIOS tests them.
std::uint16_t Keyboard::keyWord(const KeyWords& key) const {
    const std::uint8_t flags = read(bda::keyboardFlags);
    if (flags & shiftFlags::alt) return key.alt;
    if (flags & shiftFlags::ctrl) return key.ctrl;
    bool shifted = (flags & eitherShift) != 0;
    if (key.group == KeyGroup::letter && (flags & shiftFlags::capsLock)) shifted = !shifted;
    if (key.group == KeyGroup::keypad && (flags & shiftFlags::numLock)) shifted = !shifted;
    return shifted ? key.shift : key.normal;
}

// Ins (not the keypad's 0) switches the insert state, once for each time it goes down.
void Keyboard::toggleInsert(std::uint16_t word) {
    const auto character = static_cast<std::uint8_t>(word);
    if (character != 0 && character != greyKeyMark) return;
    lockKey(shiftFlags::insert, heldKeys::insert, Edge::press);
}

// Ctrl-Break throws away what was typed ahead and leaves the 0000h entry in its place, marks
// the break in the data area and calls vector 1Bh, which DOS or the program may hold.
void Keyboard::ctrlBreak() {
    buffer_.flush();
    buffer_.store(ctrlBreakWord);
    write(bda::breakFlag, static_cast<std::uint8_t>(read(bda::breakFlag) | breakFlagSet));
    Registers registers;
    machine_.interrupt(vectors::ctrlBreak, registers);
}

}  // namespace pc

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/key_block.h"

namespace host {

// The modifier keys held down while a key is pressed.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

// One press of a key of a US PC keyboard, by its make code in scan code set 1.
struct KeyStroke {
    std::uint8_t makeCode = 0;
    KeyBlock block = KeyBlock::main;
    Modifiers modifiers;
    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// The keys that have no character of their own, which the BIOS reports as code 0 and the scan
// code. The cursor and editing keys are the grey ones.
enum class ExtendedKey {
    up,
    down,
    left,
    right,
    home,
    end,
    pageUp,
    pageDown,
    insert,
    del,
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
};

// The key stroke that types this ASCII code on a US keyboard: printable characters with Shift
// where the layout needs it, Ctrl with a letter (or with 2, 6, [, \, ], -) for the control
// codes, and Esc, Enter, Backspace (for both 8 and 127) and Tab for their codes. Null for a
// code above 127, which the keyboard cannot type.
std::optional<KeyStroke> characterKey(std::uint8_t code);

KeyStroke extendedKey(ExtendedKey key, Modifiers modifiers = {});

// The bytes the keyboard sends for the stroke, in scan code set 1: the modifiers' make codes,
// the key's make and break codes (break = make | 80h, each after E0h for a grey key), then the
// modifiers' break codes in the reverse order. 'A' is 2A 1E 9E AA; Up is E0 48 E0 C8.
std::vector<std::uint8_t> scanCodes(const KeyStroke& stroke);

}  // namespace host

#include "host/key_strokes.h"

#include <array>
#include <span>

#include "pc/keyboard/keyboard_table.h"

namespace host {

namespace {

constexpr std::uint8_t breakBit = 0x80;
constexpr std::uint8_t greyPrefix = 0xE0;

constexpr std::uint8_t leftShiftMake = 0x2A;
constexpr std::uint8_t ctrlMake = 0x1D;
constexpr std::uint8_t altMake = 0x38;

// The stroke that types each ASCII code, or make code 00h (no key) where none does.
using TypedKeys = std::array<KeyStroke, 0x80>;

// The code that a key word types, when it is one of first to last: a word under the key's own
// scan code, unlike the codes of their own that Shift+Tab, F1 or Ctrl+Tab store.
struct CodeRange {
    std::uint8_t first;
    std::uint8_t last;
};
constexpr std::optional<std::uint8_t> typedCode(const pc::KeyWords& key, std::uint16_t word,
                                                CodeRange range) {
    const auto code = static_cast<std::uint8_t>(word);
    if (word == pc::noKey || (word >> 8) != key.makeCode) return std::nullopt;
    if (code < range.first || code > range.last) return std::nullopt;
    return code;
}

// Alone or with Shift a key types a character or Esc, Backspace, Tab and Enter's codes; its
// code 00h there is an extended key's (keypad Home, Shift+Tab), not NUL. With Ctrl it types
// the control codes, NUL among them.
constexpr CodeRange characterCodes{0x01, 0x7F};
constexpr CodeRange controlCodes{0x00, 0x1F};
constexpr std::uint8_t del = 0x7F;

// The keyboard's table of BIOS key words read backwards. Where two strokes give one code, the
// first that the table comes to holds it: a key alone before the same key with Shift, the main
// keys before the keypad's, the keys alone or with Shift before Ctrl, and with Ctrl the letters
// before the rest, so that 0Ah is Ctrl+J rather than Ctrl+Enter.
constexpr TypedKeys invertKeyTable(std::span<const pc::KeyWords> table) {
    TypedKeys keys{};
    const auto claim = [&keys](std::optional<std::uint8_t> code, std::uint8_t makeCode,
                               Modifiers held) {
        if (code && keys[*code].makeCode == 0) {
            keys[*code] = KeyStroke{makeCode, KeyBlock::main, held};
        }
    };
    for (const pc::KeyWords& key : table) {
        claim(typedCode(key, key.normal, characterCodes), key.makeCode, {});
        claim(typedCode(key, key.shift, characterCodes), key.makeCode, Modifiers{.shift = true});
    }
    using enum pc::KeyGroup;
    for (const pc::KeyGroup group : {letter, plain, keypad}) {
        for (const pc::KeyWords& key : table) {
            if (key.group != group) continue;
            claim(typedCode(key, key.ctrl, controlCodes), key.makeCode, Modifiers{.ctrl = true});
        }
    }
    // DEL, which Ctrl+Backspace stores, is what a terminal's Backspace sends as often as BS.
    keys[del] = keys['\b'];
    return keys;
}

constexpr TypedKeys typedKeys = invertKeyTable(pc::keyTables::mainKeys);

// clang-format off
// The make codes of the extended keys, in the order of ExtendedKey.
struct ExtendedMake {
    std::uint8_t makeCode;
    KeyBlock block;
};
constexpr auto extendedMakes = std::to_array<ExtendedMake>({
    {0x48, KeyBlock::grey}, {0x50, KeyBlock::grey}, {0x4B, KeyBlock::grey}, {0x4D, KeyBlock::grey},
    {0x47, KeyBlock::grey}, {0x4F, KeyBlock::grey}, {0x49, KeyBlock::grey}, {0x51, KeyBlock::grey},
    {0x52, KeyBlock::grey}, {0x53, KeyBlock::grey},
    {0x3B, KeyBlock::main}, {0x3C, KeyBlock::main}, {0x3D, KeyBlock::main}, {0x3E, KeyBlock::main},
    {0x3F, KeyBlock::main}, {0x40, KeyBlock::main}, {0x41, KeyBlock::main}, {0x42, KeyBlock::main},
    {0x43, KeyBlock::main}, {0x44, KeyBlock::main}, {0x57, KeyBlock::main}, {0x58, KeyBlock::main},
});
// clang-format on

void appendCode(std::vector<std::uint8_t>& codes, std::uint8_t code, KeyBlock block) {
    if (block == KeyBlock::grey) codes.push_back(greyPrefix);
    codes.push_back(code);
}

}  // namespace

std::optional<KeyStroke> characterKey(std::uint8_t code) {
    if (code >= typedKeys.size() || typedKeys[code].makeCode == 0) return std::nullopt;
    return typedKeys[code];
}

KeyStroke extendedKey(ExtendedKey key, Modifiers modifiers) {
    const ExtendedMake& make = extendedMakes[static_cast<std::size_t>(key)];
    return KeyStroke{make.makeCode, make.block, modifiers};
}

std::vector<std::uint8_t> scanCodes(const KeyStroke& stroke) {
    std::vector<std::uint8_t> codes;
    const Modifiers& held = stroke.modifiers;
    if (held.ctrl) codes.push_back(ctrlMake);
    if (held.alt) codes.push_back(altMake);
    if (held.shift) codes.push_back(leftShiftMake);
    appendCode(codes, stroke.makeCode, stroke.block);
    appendCode(codes, static_cast<std::uint8_t>(stroke.makeCode | breakBit), stroke.block);
    if (held.shift) codes.push_back(leftShiftMake | breakBit);
    if (held.alt) codes.push_back(altMake | breakBit);
    if (held.ctrl) codes.push_back(ctrlMake | breakBit);
    return codes;
}

}  // namespace host

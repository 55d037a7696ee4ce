#include "host/key_strokes.h"

#include <array>

namespace host {

namespace {

constexpr std::uint8_t breakBit = 0x80;
constexpr std::uint8_t greyPrefix = 0xE0;

constexpr std::uint8_t leftShiftMake = 0x2A;
constexpr std::uint8_t ctrlMake = 0x1D;
constexpr std::uint8_t altMake = 0x38;

constexpr std::uint8_t escMake = 0x01;
constexpr std::uint8_t backspaceMake = 0x0E;
constexpr std::uint8_t tabMake = 0x0F;
constexpr std::uint8_t enterMake = 0x1C;

// A key of the main block that types a character, alone and with Shift.
struct CharacterKey {
    std::uint8_t makeCode;
    char normal;
    char shifted;
};

// clang-format off
constexpr auto characterKeys = std::to_array<CharacterKey>({
    {0x02, '1', '!'}, {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'},
    {0x06, '5', '%'}, {0x07, '6', '^'}, {0x08, '7', '&'}, {0x09, '8', '*'},
    {0x0A, '9', '('}, {0x0B, '0', ')'}, {0x0C, '-', '_'}, {0x0D, '=', '+'},
    {0x10, 'q', 'Q'}, {0x11, 'w', 'W'}, {0x12, 'e', 'E'}, {0x13, 'r', 'R'},
    {0x14, 't', 'T'}, {0x15, 'y', 'Y'}, {0x16, 'u', 'U'}, {0x17, 'i', 'I'},
    {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'}, {0x1B, ']', '}'},
    {0x1E, 'a', 'A'}, {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'},
    {0x22, 'g', 'G'}, {0x23, 'h', 'H'}, {0x24, 'j', 'J'}, {0x25, 'k', 'K'},
    {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x29, '`', '~'},
    {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'}, {0x30, 'b', 'B'}, {0x31, 'n', 'N'}, {0x32, 'm', 'M'},
    {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'}, {0x39, ' ', ' '},
});

// The control codes that Ctrl with a key other than a letter gives: NUL with 2, then the
// codes 1Bh-1Fh with [, \, ], 6 and -.
struct ControlKey {
    std::uint8_t code;
    std::uint8_t makeCode;
};
constexpr auto controlKeys = std::to_array<ControlKey>({
    {0x00, 0x03}, {0x1C, 0x2B}, {0x1D, 0x1B}, {0x1E, 0x07}, {0x1F, 0x0C},
});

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

constexpr std::uint8_t ctrlCode(char letter) {
    return static_cast<std::uint8_t>(letter - 'a' + 1);
}

std::optional<KeyStroke> printableKey(char character) {
    for (const CharacterKey& key : characterKeys) {
        if (key.normal == character) return KeyStroke{key.makeCode, KeyBlock::main, {}};
        if (key.shifted == character) {
            return KeyStroke{key.makeCode, KeyBlock::main, Modifiers{.shift = true}};
        }
    }
    return std::nullopt;
}

std::optional<KeyStroke> controlKey(std::uint8_t code) {
    const Modifiers ctrl{.ctrl = true};
    if (code >= ctrlCode('a') && code <= ctrlCode('z')) {
        const auto letter = static_cast<char>('a' + code - 1);
        return KeyStroke{printableKey(letter)->makeCode, KeyBlock::main, ctrl};
    }
    for (const ControlKey& key : controlKeys) {
        if (key.code == code) return KeyStroke{key.makeCode, KeyBlock::main, ctrl};
    }
    return std::nullopt;
}

void appendCode(std::vector<std::uint8_t>& codes, std::uint8_t code, KeyBlock block) {
    if (block == KeyBlock::grey) codes.push_back(greyPrefix);
    codes.push_back(code);
}

}  // namespace

std::optional<KeyStroke> characterKey(std::uint8_t code) {
    // The keys of their own come before Ctrl with a letter, which gives the same codes.
    switch (code) {
        case 0x1B:
            return KeyStroke{escMake, KeyBlock::main, {}};
        case '\r':
            return KeyStroke{enterMake, KeyBlock::main, {}};
        case '\b':
        case 0x7F:
            return KeyStroke{backspaceMake, KeyBlock::main, {}};
        case '\t':
            return KeyStroke{tabMake, KeyBlock::main, {}};
        default:
            break;
    }
    if (code < 0x20) return controlKey(code);
    if (code < 0x7F) return printableKey(static_cast<char>(code));
    return std::nullopt;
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

#include "host/terminal/terminal_input.h"

#include <array>
#include <optional>
#include <string_view>

namespace host {

namespace {

constexpr std::uint8_t escape = 0x1B;
constexpr std::uint8_t bell = 0x07;
constexpr std::uint8_t cancel = 0x18;
constexpr std::uint8_t substitute = 0x1A;
constexpr std::uint8_t firstNonAscii = 0x80;
// After Esc: the introducers of OSC, DCS, APC, PM and SOS, strings that end with BEL or ST.
constexpr std::string_view controlStringIntroducers = "]P_^X";
constexpr char osc = ']';
// Enough of a control string to tell an OSC 4 answer ("4;") from the others.
constexpr std::size_t stringStartBytes = 2;
// The private markers that open the parameters of a terminal's reports, never of a key.
constexpr std::string_view privateMarkers = "<=>?";

// The keys that a CSI sequence ending in "~" names by its first parameter (VT220 style).
struct TildeKey {
    int number;
    ExtendedKey key;
};
// clang-format off
constexpr auto tildeKeys = std::to_array<TildeKey>({
    {1, ExtendedKey::home},   {2, ExtendedKey::insert}, {3, ExtendedKey::del},
    {4, ExtendedKey::end},    {5, ExtendedKey::pageUp}, {6, ExtendedKey::pageDown},
    {7, ExtendedKey::home},   {8, ExtendedKey::end},
    {11, ExtendedKey::f1},    {12, ExtendedKey::f2},    {13, ExtendedKey::f3},
    {14, ExtendedKey::f4},    {15, ExtendedKey::f5},    {17, ExtendedKey::f6},
    {18, ExtendedKey::f7},    {19, ExtendedKey::f8},    {20, ExtendedKey::f9},
    {21, ExtendedKey::f10},   {23, ExtendedKey::f11},   {24, ExtendedKey::f12},
});

// The keys that the final letter of a CSI or SS3 sequence names (xterm style).
struct LetterKey {
    char letter;
    ExtendedKey key;
};
constexpr auto letterKeys = std::to_array<LetterKey>({
    {'A', ExtendedKey::up},   {'B', ExtendedKey::down}, {'C', ExtendedKey::right},
    {'D', ExtendedKey::left}, {'H', ExtendedKey::home}, {'F', ExtendedKey::end},
    {'P', ExtendedKey::f1},   {'Q', ExtendedKey::f2},   {'R', ExtendedKey::f3},
    {'S', ExtendedKey::f4},
});
// clang-format on

// The Linux console's F1-F5: CSI [ A to CSI [ E.
constexpr std::array<ExtendedKey, 5> consoleFunctionKeys{
    ExtendedKey::f1, ExtendedKey::f2, ExtendedKey::f3, ExtendedKey::f4, ExtendedKey::f5};

std::optional<ExtendedKey> letterKey(std::uint8_t letter) {
    for (const LetterKey& entry : letterKeys) {
        if (entry.letter == letter) return entry.key;
    }
    return std::nullopt;
}

std::optional<ExtendedKey> tildeKey(int number) {
    for (const TildeKey& entry : tildeKeys) {
        if (entry.number == number) return entry.key;
    }
    return std::nullopt;
}

// The numbers of a parameter string such as "1;5"; an empty field counts as 1, the default.
std::vector<int> numbers(const std::string& parameters) {
    std::vector<int> values{0};
    bool empty = true;
    for (const char character : parameters) {
        if (character == ';') {
            if (empty) values.back() = 1;
            values.push_back(0);
            empty = true;
        } else if (character >= '0' && character <= '9' && values.back() < 1000) {
            values.back() = values.back() * 10 + (character - '0');
            empty = false;
        }
    }
    if (empty) values.back() = 1;
    return values;
}

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4.
Modifiers modifiersOf(const std::vector<int>& values) {
    if (values.size() < 2) return {};
    const int bits = values[1] - 1;
    return Modifiers{.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 2) != 0};
}

}  // namespace

std::vector<KeyStroke> TerminalInput::feed(std::span<const std::uint8_t> bytes) {
    std::vector<KeyStroke> keys;
    for (const std::uint8_t byte : bytes) take(byte, keys);
    return keys;
}

std::vector<TerminalReply> TerminalInput::takeReplies() {
    std::vector<TerminalReply> replies;
    replies.swap(replies_);
    return replies;
}

std::vector<KeyStroke> TerminalInput::timeOut() {
    std::vector<KeyStroke> keys;
    if (state_ == State::escape) keys.push_back(*characterKey(escape));
    state_ = State::ground;
    return keys;
}

void TerminalInput::take(std::uint8_t byte, std::vector<KeyStroke>& keys) {
    switch (state_) {
        case State::ground:
            takeGround(byte, keys);
            break;
        case State::escape:
            takeEscape(byte, keys);
            break;
        case State::csi:
            takeCsi(byte, keys);
            break;
        case State::ss3:
            state_ = State::ground;
            if (const auto key = letterKey(byte)) keys.push_back(extendedKey(*key));
            break;
        case State::consoleFunction:
            state_ = State::ground;
            if (byte >= 'A' && byte < 'A' + consoleFunctionKeys.size()) {
                keys.push_back(extendedKey(consoleFunctionKeys[byte - 'A']));
            }
            break;
        case State::controlString:
            takeControlString(byte);
            break;
        case State::stringEscape:
            // ST ends the string; Esc with anything else breaks it off and starts a sequence.
            if (byte == '\\') {
                endControlString();
                state_ = State::ground;
            } else {
                takeEscape(byte, keys);
            }
            break;
    }
}

void TerminalInput::takeControlString(std::uint8_t byte) {
    if (byte == bell) {
        endControlString();
        state_ = State::ground;
    } else if (byte == escape) {
        state_ = State::stringEscape;
    } else if (byte == cancel || byte == substitute) {
        // CAN and SUB break a string off.
        state_ = State::ground;
    } else if (stringStart_.size() < stringStartBytes) {
        stringStart_ += static_cast<char>(byte);
    }
}

void TerminalInput::endControlString() {
    if (stringKind_ == osc && stringStart_ == "4;") replies_.push_back(TerminalReply::paletteEntry);
}

void TerminalInput::takeGround(std::uint8_t byte, std::vector<KeyStroke>& keys) {
    if (byte == escape) {
        state_ = State::escape;
        return;
    }
    // The bytes of a character outside ASCII: no key of a US keyboard types it.
    if (const auto key = characterKey(byte)) keys.push_back(*key);
}

void TerminalInput::takeEscape(std::uint8_t byte, std::vector<KeyStroke>& keys) {
    state_ = State::ground;
    if (byte == '[') {
        state_ = State::csi;
        parameters_.clear();
    } else if (byte == 'O') {
        state_ = State::ss3;
    } else if (controlStringIntroducers.find(static_cast<char>(byte)) != std::string_view::npos) {
        state_ = State::controlString;
        stringKind_ = byte;
        stringStart_.clear();
    } else if (byte == escape) {
        // Esc typed twice in a row: the first is a key; the second may start a sequence.
        keys.push_back(*characterKey(escape));
        state_ = State::escape;
    } else if (byte < firstNonAscii) {
        // A terminal's Meta: Esc before the character typed with Alt.
        if (auto key = characterKey(byte)) {
            key->modifiers.alt = true;
            keys.push_back(*key);
        }
    }
}

void TerminalInput::takeCsi(std::uint8_t byte, std::vector<KeyStroke>& keys) {
    if (byte == '[' && parameters_.empty()) {
        state_ = State::consoleFunction;
    } else if (byte >= 0x20 && byte <= 0x3F) {
        // Parameter and intermediate bytes.
        parameters_ += static_cast<char>(byte);
    } else if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::ground;
        endCsi(byte, keys);
    } else {
        // Not part of a sequence: the sequence is broken off and the byte counts by itself.
        state_ = State::ground;
        takeGround(byte, keys);
    }
}

void TerminalInput::endCsi(std::uint8_t final, std::vector<KeyStroke>& keys) {
    if (!parameters_.empty() && privateMarkers.find(parameters_[0]) != std::string_view::npos) {
        return;
    }
    const std::vector<int> values = numbers(parameters_);
    if (final == 'n') {
        // CSI 0 n (ready) or CSI 3 n (malfunction): either answers a status request.
        replies_.push_back(TerminalReply::status);
        return;
    }
    const Modifiers modifiers = modifiersOf(values);
    std::optional<ExtendedKey> key;
    if (final == '~') {
        key = tildeKey(values[0]);
    } else if (final == 'Z') {
        // Shift with Tab, which xterm sends as its back tab.
        keys.push_back(KeyStroke{characterKey('\t')->makeCode, KeyBlock::main, {.shift = true}});
        return;
    } else {
        key = letterKey(final);
    }
    if (key) keys.push_back(extendedKey(*key, modifiers));
}

}  // namespace host

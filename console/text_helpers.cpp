// The text operations that the core applies to key texts, status lines and the command tail.

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/console_parts.h"
#include "console/service_calls.h"
#include "pc/dos/dos_functions.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"

namespace console {

namespace {

constexpr int largestCharacterCode = 255;
constexpr std::uint16_t commandTailOffset = 0x81;  // after the tail's length byte at 0080h
constexpr std::uint16_t programSegmentPrefixBytes = 0x100;
constexpr char carriageReturn = '\r';
constexpr char nul = '\0';
constexpr char space = ' ';

void throwIllegalFunctionCall(const Where& where) {
    throw RunTimeError(ErrorNumber::illegalFunctionCall, where);
}

}  // namespace

Text Console::blanks(int count, const Where& where) const {
    parts_->use();
    if (count < 0) throwIllegalFunctionCall(where);
    return Text(static_cast<std::size_t>(count), space);
}

// A sign character, a blank for the positive numbers, then the digits.
Text Console::numberText(std::int16_t value) {
    Text text(1, value < 0 ? '-' : ' ');
    text += std::to_string(std::abs(static_cast<int>(value)));
    return text;
}

// Only a to z: the other codes, accented letters among them, stay as they are.
Text Console::upperCase(std::string_view text) {
    Text upper(text);
    for (char& character : upper) {
        if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 32);
    }
    return upper;
}

Text Console::charText(int code, const Where& where) const {
    parts_->use();
    if (code < 0 || code > largestCharacterCode) throwIllegalFunctionCall(where);
    return Text(1, static_cast<char>(code));
}

bool Console::sameText(std::string_view a, std::string_view b) {
    return a == b;
}

std::int16_t Console::findText(std::string_view text, std::string_view pattern) {
    if (text.empty()) return 0;
    const std::size_t found = text.find(pattern);
    if (found == std::string_view::npos) return 0;
    return static_cast<std::int16_t>(found + 1);
}

// What DOS left at PSP:0081h: leading spaces (only code 32) dropped, up to the carriage
// return or a NUL, upper-cased.
Text Console::commandTail() const {
    parts_->use();
    pc::Registers query;
    query.setAh(pc::dosFunctions::programSegmentPrefix);
    const std::uint16_t psp = callDos(machine_, query).bx;
    const pc::MemoryBus& memory = machine_.memory();
    Text tail;
    for (std::uint16_t offset = commandTailOffset; offset < programSegmentPrefixBytes; ++offset) {
        const auto character = static_cast<char>(memory.read8(psp, offset));
        if (character == carriageReturn || character == nul) break;
        if (character == space && tail.empty()) continue;
        tail += character;
    }
    return upperCase(tail);
}

}  // namespace console

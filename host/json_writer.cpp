/*
 * Builds JSON text by appending to one string, with no tree in memory. Keys and string values pass
 * through jsonString, and each key, value or opening bracket first calls separate(), which decides
 * on the comma. hasElement_ works as a stack with one entry per open bracket, so a nested array
 * does not disturb its parent's commas.
 */
#include "host/json_writer.h"

#include <array>

namespace host {

std::string jsonString(std::string_view utf8) {
    constexpr std::array<char, 16> hexDigits{'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string quoted;
    quoted.reserve(utf8.size() + 2);
    quoted += '"';
    for (const char c : utf8) {
        // Unsigned, since bytes from 80h up would be negative in a signed char and pass for
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (byte < 0x20) {
            quoted += "\\u00";
            quoted += hexDigits[byte >> 4];
            quoted += hexDigits[byte & 0x0F];
        } else {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

std::string bytesAsCharacters(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // E9h becomes C3h A9h: the top two bits go into the first byte, the low six into the
            // second.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

void JsonWriter::key(std::string_view name) {
    separate();
    text_ += jsonString(name);
    text_ += ':';
    afterKey_ = true;
}

void JsonWriter::value(std::string_view utf8) {
    separate();
    text_ += jsonString(utf8);
}

void JsonWriter::value(std::int64_t number) {
    separate();
    text_ += std::to_string(number);
}

void JsonWriter::value(bool truth) {
    separate();
    text_ += truth ? "true" : "false";
}

void JsonWriter::null() {
    separate();
    text_ += "null";
}

void JsonWriter::open(char bracket) {
    separate();
    text_ += bracket;
    hasElement_.push_back(false);
}

void JsonWriter::close(char bracket) {
    hasElement_.pop_back();
    text_ += bracket;
}

void JsonWriter::separate() {
    // key() has already placed the comma and marked the member, so its value adds neither.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (hasElement_.empty()) return;
    if (hasElement_.back()) text_ += ',';
    hasElement_.back() = true;
}

}  // namespace host

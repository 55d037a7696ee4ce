#include "host/printable_text.h"

#include <cstdint>

namespace host {

namespace {

enum class Quotes { kept, escaped };

void appendEscaped(std::string& out, unsigned char byte) {
    constexpr char hexDigits[] = "0123456789abcdef";
    out += "\\x";
    out += hexDigits[byte >> 4];
    out += hexDigits[byte & 0x0F];
}

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence of a printable character at the start of the text, or
// 0: a lone continuation byte, a truncated sequence, an overlong form, a surrogate, a code point
// beyond U+10FFFF, or a C1 control (U+0080 to U+009F, which some terminals obey).
std::size_t printableSequence(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!continuation(byte)) return 0;
        point = point << 6 | (byte & 0x3Fu);
    }
    constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < smallest[length] || point > 0x10FFFF) return 0;
    if (point >= 0xD800 && point <= 0xDFFF) return 0;
    if (point <= 0x9F) return 0;
    return length;
}

std::string escape(std::string_view text, Quotes quotes) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text[0]);
        std::size_t used = 1;
        if (byte == '\\' || (byte == '"' && quotes == Quotes::escaped)) {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
        } else if (const std::size_t length = byte >= 0x80 ? printableSequence(text) : 0) {
            out += text.substr(0, length);
            used = length;
        } else {
            appendEscaped(out, byte);
        }
        text.remove_prefix(used);
    }
    return out;
}

}  // namespace

std::string printable(std::string_view text) {
    return escape(text, Quotes::kept);
}

std::string quoted(std::string_view text) {
    return '"' + escape(text, Quotes::escaped) + '"';
}

}  // namespace host

/*
 * Looks a code up in the Unicode table and appends its code point as one to three UTF-8 bytes.
 */
#include "host/cp437_text.h"

#include "pc/vga/code_page_437.h"

namespace host {

namespace {

constexpr std::uint32_t blankCodePoint = 0x20;

void appendUtf8(std::string& text, std::uint32_t codePoint) {
    const auto byte = [&text](std::uint32_t value) { text += static_cast<char>(value); };
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        // Five bits go in the lead byte and six in the next: U+00E9 gives C3 A9.
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    } else {
        // The PC character set lies wholly in the Basic Multilingual Plane.
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
}

}  // namespace

void appendCp437AsUtf8(std::string& text, std::uint8_t code) {
    const std::uint32_t codePoint = pc::cp437ToUnicode[code];
    // A zero in the table would otherwise put a NUL byte in the text.
    appendUtf8(text, codePoint == 0 ? blankCodePoint : codePoint);
}

}  // namespace host

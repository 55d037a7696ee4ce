#include "host/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a terminal would obey or garble is escaped; plain text and valid UTF-8 read as they are.
TEST(PrintableText, EscapesWhatATerminalWouldNotShowAsText) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"window", "window"},
        {"out/run 1", "out/run 1"},
        {"win\x1b[2Jdow", "win\\x1b[2Jdow"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there\nnew\rline", "tab\\x09here\\x0anew\\x0dline"},
        {"\x7f", "\\x7f"},
        {"C:\\DOS", "C:\\\\DOS"},
        {"say \"hi\"", "say \"hi\""},
        // Valid UTF-8 of two, three and four bytes.
        {"H\xc3\xb6he \xe2\x82\xac \xf0\x9f\x97\xbb", "H\xc3\xb6he \xe2\x82\xac \xf0\x9f\x97\xbb"},
        // A C1 control (CSI, U+009B) is valid UTF-8 and still obeyed by some terminals.
        {"\xc2\x9bJ", "\\xc2\\x9bJ"},
        // Not UTF-8: Latin-1, a lone continuation byte, a truncated sequence, an overlong
        // slash, a surrogate, a code point beyond U+10FFFF.
        {"caf\xe9", "caf\\xe9"},
        {"\x80x", "\\x80x"},
        {"\xe2\x82", "\\xe2\\x82"},
        {"\xc0\xaf", "\\xc0\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        // A broken sequence does not swallow the valid character after it.
        {"\xe2\xc3\xb6", "\\xe2\xc3\xb6"},
    };
    for (const Case& c : cases) EXPECT_EQ(host::printable(c.text), c.shown) << c.shown;
}

TEST(PrintableText, QuotedEscapesTheQuoteToo) {
    EXPECT_EQ(host::quoted("sdl"), "\"sdl\"");
    EXPECT_EQ(host::quoted("a\"b\\c\x1b"), "\"a\\\"b\\\\c\\x1b\"");
    EXPECT_EQ(host::quoted(""), "\"\"");
}

}  // namespace

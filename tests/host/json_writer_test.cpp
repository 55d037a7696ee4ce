/*
 * Pins the exact text that the JSON helpers produce: how a string is quoted, how raw bytes become
 * UTF-8, and where JsonWriter puts commas and colons while a caller opens, fills and closes
 * containers.
 */
#include "host/json_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(JsonString, EscapesWhatJsonRequires) {
    struct Case {
        std::string text;
        std::string literal;
    };
    const Case cases[] = {
        {"", R"("")"},
        {"plain text", R"("plain text")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"C:\\DOS", R"("C:\\DOS")"},
        {std::string("\x00\x01\x1F", 3), R"("\u0000\u0001\u001F")"},
        {"line\r\n", R"("line\u000D\u000A")"},
        {"\x7F/", "\"\x7F/\""},
        {"\xC3\xA9", "\"\xC3\xA9\""},
    };
    for (const Case& c : cases) EXPECT_EQ(host::jsonString(c.text), c.literal) << c.literal;
}

TEST(BytesAsCharacters, MapsEachByteToTheCodePointOfItsValue) {
    EXPECT_EQ(host::bytesAsCharacters("A z"), "A z");
    EXPECT_EQ(host::bytesAsCharacters("\x7F"), "\x7F");
    EXPECT_EQ(host::bytesAsCharacters("\x80"), "\xC2\x80");
    // 0xDB has the top bits 3 and the low six bits 0x1B, which gives 0xC3 0x9B.
    EXPECT_EQ(host::bytesAsCharacters("\xB0\xDB"), "\xC2\xB0\xC3\x9B");
    EXPECT_EQ(host::bytesAsCharacters("\xFF"), "\xC3\xBF");
    EXPECT_EQ(host::bytesAsCharacters(std::string("\x00", 1)), std::string("\x00", 1));
}

TEST(JsonWriter, SeparatesMembersAndElements) {
    host::JsonWriter json;
    json.beginObject();
    json.key("a");
    json.value(1);
    json.key("list");
    json.beginArray();
    json.value(true);
    // An empty container between two elements: it takes a comma before and after it, but none
    // inside.
    json.beginArray();
    json.endArray();
    json.beginObject();
    json.key("x");
    json.null();
    json.endObject();
    json.value("s");
    json.endArray();
    json.key("n");
    // This is -2^32, which a 32-bit integer could not hold.
    json.value(std::int64_t{-4294967296});
    json.endObject();
    EXPECT_EQ(json.text(), R"({"a":1,"list":[true,[],{"x":null},"s"],"n":-4294967296})");
}

}  // namespace

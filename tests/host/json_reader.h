/*
 * Parses JSON text by recursive descent into a tree of Value objects that the tests then index and
 * compare. parse() runs a Reader over the text; parseValue() picks the parser from the first
 * character, and the object and array parsers call it again for what they contain. All of them
 * advance one shared offset and report errors through fail(), which adds that offset to the
 * message.
 */
#pragma once

// A small JSON reader for the tests: it parses a whole document strictly and throws on
// anything that is not JSON, so a test that reads a document back also proves it well formed.

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace testjson {

struct Value;
using Object = std::map<std::string, Value>;
using Array = std::vector<Value>;

// One JSON value of any kind. Arrays and objects are held through shared pointers because Value is
// still incomplete inside its own definition; a copied Value therefore shares its elements with
// the original.
struct Value {
    std::variant<std::nullptr_t, bool, std::int64_t, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        data;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(data); }
    // Like the accessors below, this converts nothing: std::get throws std::bad_variant_access
    // when the value is of another kind, which fails the test that expected it.
    bool boolean() const { return std::get<bool>(data); }
    std::int64_t number() const { return std::get<std::int64_t>(data); }
    const std::string& string() const { return std::get<std::string>(data); }
    const Array& array() const { return *std::get<std::shared_ptr<Array>>(data); }
    const Object& object() const { return *std::get<std::shared_ptr<Object>>(data); }
    // at() throws std::out_of_range for a missing key, and for an index past the end in the
    // overload below, so a lookup cannot quietly yield an empty value.
    const Value& operator[](const std::string& key) const { return object().at(key); }
    const Value& operator[](std::size_t index) const { return array().at(index); }
};

// Reads one document from front to back. It keeps only a view, so the text must outlive the
// reader.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    Value document() {
        Value value = parseValue();
        // White space may follow the value, but nothing else.
        skipSpace();
        if (at_ != text_.size()) fail("text after the document");
        return value;
    }

  private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(at_));
    }
    void skipSpace() {
        while (at_ < text_.size() &&
               std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) {
            ++at_;
        }
    }
    // Gives the next character after white space without consuming it. Since it skips spaces, the
    // string parser cannot use it between the quotes and reads text_ directly.
    char peek() {
        skipSpace();
        if (at_ == text_.size()) fail("unexpected end");
        return text_[at_];
    }
    void expect(char c) {
        if (peek() != c) fail(std::string("expected ") + c);
        ++at_;
    }
    // Moves on only when the whole word matches, so the caller can try one word after another from
    // the same place. What follows the word is left to the caller: in "nullx" the x fails as text
    // after the document.
    bool literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    Value parseValue() {
        const char c = peek();
        if (c == '{') return Value{parseObject()};
        if (c == '[') return Value{parseArray()};
        if (c == '"') return Value{parseString()};
        if (literal("null")) return Value{nullptr};
        if (literal("true")) return Value{true};
        if (literal("false")) return Value{false};
        // Whatever is left must be a number; parseNumber() rejects a character that cannot start
        // one.
        return Value{parseNumber()};
    }
    std::shared_ptr<Object> parseObject() {
        auto object = std::make_shared<Object>();
        expect('{');
        // The empty object is handled first, because the loop below demands a key on each turn.
        if (peek() == '}') {
            ++at_;
            return object;
        }
        // The condition consumes the comma: ++at_ is never zero here, so it only keeps the loop
        // going. After a trailing comma the next turn finds '}' where it needs a key and fails.
        do {
            if (peek() != '"') fail("expected a key");
            std::string key = parseString();
            expect(':');
            // emplace() leaves an existing entry alone and returns false, which turns a repeated
            // key into an error instead of a lost value.
            if (!object->emplace(key, parseValue()).second) fail("duplicate key " + key);
        } while (peek() == ',' && ++at_);
        expect('}');
        return object;
    }
    std::shared_ptr<Array> parseArray() {
        auto array = std::make_shared<Array>();
        expect('[');
        if (peek() == ']') {
            ++at_;
            return array;
        }
        // A trailing comma fails here too: in "[1,]" the second turn meets ']' and parseNumber()
        // finds no digits.
        do {
            array->push_back(parseValue());
        } while (peek() == ',' && ++at_);
        expect(']');
        return array;
    }
    // Integers only: of "1.5" it takes the 1, and the caller then fails on the point. A number
    // beyond 64 bits makes std::stoll throw std::out_of_range.
    std::int64_t parseNumber() {
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        // Catches both no characters taken and a minus sign alone.
        if (at_ == start || (at_ == start + 1 && text_[start] == '-')) fail("expected a value");
        return std::stoll(std::string(text_.substr(start, at_ - start)));
    }
    // Strings come back as UTF-8, with \u escapes below U+0800 decoded.
    std::string parseString() {
        // May skip white space before the opening quote; from here on each byte is taken as it
        // stands.
        expect('"');
        std::string result;
        while (true) {
            if (at_ == text_.size()) fail("unterminated string");
            const char c = text_[at_++];
            if (c == '"') return result;
            // Without the cast, the bytes of UTF-8 characters would be negative where char is
            // signed and would count as control characters.
            if (static_cast<unsigned char>(c) < 0x20) fail("raw control character in a string");
            if (c != '\\') {
                result += c;
                continue;
            }
            if (at_ == text_.size()) fail("unterminated escape");
            const char e = text_[at_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    result += e;
                    break;
                case 'n':
                    result += '\n';
                    break;
                case 't':
                    result += '\t';
                    break;
                case 'r':
                    result += '\r';
                    break;
                case 'b':
                    result += '\b';
                    break;
                case 'f':
                    result += '\f';
                    break;
                case 'u':
                    // Appended as UTF-8, so an escaped character compares equal to the same
                    // character written directly.
                    appendCodePoint(result, parseHex4());
                    break;
                default:
                    fail("bad escape");
            }
        }
    }
    unsigned parseHex4() {
        if (at_ + 4 > text_.size()) fail("short \\u escape");
        const unsigned value = std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16);
        at_ += 4;
        return value;
    }
    // Two UTF-8 bytes carry 11 bits, hence the limit of 0x800. For example, 0xE9 becomes 0xC0 | 3
    // = 0xC3 and 0x80 | 0x29 = 0xA9.
    void appendCodePoint(std::string& out, unsigned codePoint) {
        if (codePoint >= 0x800) fail("code point beyond what the tests need");
        if (codePoint < 0x80) {
            out += static_cast<char>(codePoint);
        } else {
            out += static_cast<char>(0xC0 | (codePoint >> 6));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }

    std::string_view text_;
    // Offset of the next unread character; it equals the size of the text once all is read.
    std::size_t at_ = 0;
};

// The result owns its strings, so it stays valid after the text is gone.
inline Value parse(std::string_view text) {
    return Reader(text).document();
}

}  // namespace testjson

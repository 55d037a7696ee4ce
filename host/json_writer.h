#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A string as a JSON string literal: quoted, with the quote, the backslash and the control
// characters below 20h escaped (the control characters as \u00XX). The text is UTF-8 and passes
// through unchanged otherwise.
std::string jsonString(std::string_view utf8);

// Each byte b as the character U+00bb in UTF-8: bytes 00h-7Fh stay as they are, bytes 80h-FFh
// become two bytes. This is how a row of text cells, one byte a character, becomes a string.
std::string bytesAsCharacters(std::string_view bytes);

// Writes one JSON document into a string, compactly, one call per member or element. Commas
// between members and elements are put in by the writer; the caller keeps the nesting right.
class JsonWriter {
  public:
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }
    // The name of the next member of the object being written.
    void key(std::string_view name);

    void value(std::string_view utf8);
    void value(const char* utf8) { value(std::string_view(utf8)); }
    void value(std::int64_t number);
    void value(int number) { value(static_cast<std::int64_t>(number)); }
    void value(bool truth);
    void null();

    const std::string& text() const { return text_; }

  private:
    void open(char bracket);
    void close(char bracket);
    // Puts the comma in front of any element but the first, and none after a key.
    void separate();

    std::string text_;
    // For each array or object being written: whether it has an element yet.
    std::vector<bool> hasElement_;
    bool afterKey_ = false;
};

}  // namespace host

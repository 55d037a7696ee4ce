#pragma once

#include <cstdint>
#include <string>

namespace host {

// Appends the character that a PC shows for this code of its character set, as UTF-8. Code 00h,
// which has no symbol, shows as a blank, as it does on the screen.
void appendCp437AsUtf8(std::string& text, std::uint8_t code);

}  // namespace host

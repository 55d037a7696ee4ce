#pragma once

#include <cstdint>
#include <string_view>

#include "console/error_names.h"

namespace console {

// The message table: the texts of the run-time errors under identifier 1000h + n, and the
// fixed words of the fatal report under their own identifiers.
namespace messages {
constexpr std::uint16_t errorBase = 0x1000;
constexpr std::uint16_t unprintableError = 0x10FF;
constexpr std::uint16_t hitAnyKey = 0x8007;
constexpr std::uint16_t in = 0x8008;
constexpr std::uint16_t module = 0x800B;
constexpr std::uint16_t atAddress = 0x800C;
constexpr std::uint16_t tableEnd = 0xFFFF;
}  // namespace messages

struct MessageEntry {
    std::uint16_t identifier = messages::tableEnd;
    std::string_view text;
};

// The text of an identifier, looked up entry by entry up to the end of the table; empty when
// there is none.
std::string_view messageText(std::uint16_t identifier);

// The message of a run-time error, or "Unprintable error" for a number without one.
std::string_view errorMessage(ErrorNumber number);

}  // namespace console

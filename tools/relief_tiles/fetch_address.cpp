/*
 * Checks and normalises a base address, then builds the address of a degree's file under it. The
 * check takes one of two schemes, refuses what could not be part of a plain host and path, trims
 * the end and encodes the rest. The joining adds its own slash and encodes nothing, so it relies
 * on a base that has been through the check.
 */
#include "tools/relief_tiles/fetch_address.h"

#include <array>
#include <cstdio>

#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

constexpr std::array<std::string_view, 2> schemes{"http://", "https://"};

// What an address's host and path hold as they are (RFC 3986's unreserved and sub-delimiter
// characters, ':', '@', '/' and '%' of an encoding given already).
bool keptAsItIs(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-._~!$&'()*+,;=:@/%").find(static_cast<char>(c)) !=
           std::string_view::npos;
}

bool hexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::string percentEncoded(std::string_view text) {
    std::string encoded;
    for (std::size_t n = 0; n < text.size(); ++n) {
        const auto c = static_cast<unsigned char>(text[n]);
        // A percent sign stays only before two hex digits, so "%41" is kept while "100%" becomes
        // "100%25"; encoding a text twice therefore changes nothing more.
        const bool encoding =
            c == '%' && n + 2 < text.size() && hexDigit(text[n + 1]) && hexDigit(text[n + 2]);
        if (keptAsItIs(c) && (c != '%' || encoding)) {
            encoded += static_cast<char>(c);
            continue;
        }
        // Three characters and the terminator. The byte is unsigned, so 0xC3 prints as %C3 and is
        // not sign-extended.
        std::array<char, 4> hex{};
        std::snprintf(hex.data(), hex.size(), "%%%02X", c);
        encoded += hex.data();
    }
    return encoded;
}

}  // namespace

std::string checkedBaseAddress(std::string_view given) {
    std::string_view scheme;
    for (const std::string_view s : schemes) {
        if (given.starts_with(s)) scheme = s;
    }
    if (scheme.empty()) throw UsageError("--from takes an http:// or https:// address");
    std::string_view rest = given.substr(scheme.size());
    if (rest.find_first_of("?#") != std::string_view::npos) {
        throw UsageError("--from: an address without a query or a fragment (? or #)");
    }
    // Refused here, since percentEncoded would quietly turn such a byte into an encoding.
    for (const char c : rest) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            throw UsageError("--from: the address holds a control character");
        }
    }
    while (rest.ends_with('/')) rest.remove_suffix(1);
    const std::string_view host = rest.substr(0, rest.find('/'));
    if (host.empty() || host.find('\\') != std::string_view::npos) {
        throw UsageError("--from: the address names no host");
    }
    return std::string(scheme) + percentEncoded(rest);
}

std::string copernicusFileAddress(const std::string& base, int latitude, int longitude) {
    std::array<char, 64> name{};
    // The letter carries the sign and the digits the magnitude: -10 and 9 give S10 and E009. The
    // name serves as folder and as file.
    std::snprintf(name.data(), name.size(), "Copernicus_DSM_COG_30_%c%02d_00_%c%03d_00_DEM",
                  latitude < 0 ? 'S' : 'N', latitude < 0 ? -latitude : latitude,
                  longitude < 0 ? 'W' : 'E', longitude < 0 ? -longitude : longitude);
    return base + "/" + name.data() + "/" + name.data() + ".tif";
}

}  // namespace relief

#include "tools/relief_tiles/tile_check.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "console/message_table.h"
#include "core/tiles/numeric_value.h"
#include "core/tiles/round_to_int16.h"
#include "tools/relief_tiles/tile_fields.h"
#include "tools/relief_tiles/tile_grid.h"

namespace relief {

namespace {

constexpr auto field = static_cast<std::size_t>(fieldBytes);
constexpr std::size_t tileBytes = static_cast<std::size_t>(cellsPerTile) * field;

// The bytes of sample n as the viewer's field buffer holds them: up to 5 of the file, the
// rest NULs.
std::array<char, field> sampleField(std::string_view bytes, std::size_t n) {
    std::array<char, field> buffer{};
    const std::string_view delivered = bytes.substr(std::min(n * field, bytes.size()), field);
    std::copy(delivered.begin(), delivered.end(), buffer.begin());
    return buffer;
}

bool lineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Blanks and line ends read as 0, so the closing sample of a whole tile's leftover is 0.
bool blankOrLineEnd(char c) {
    return c == ' ' || lineEnd(c);
}

void report(const std::filesystem::path& file, const TileCheck& check, std::ostream& out) {
    out << file.string() << ": " << check.length << " bytes, " << check.wholeFields
        << " whole fields, " << check.leftoverBytes << " leftover bytes, " << check.samples
        << " samples";
    if (check.lowest) {
        out << ", altitudes " << *check.lowest << " to " << *check.highest;
    } else {
        out << ", no altitude";
    }
    out << (check.faults.empty() ? ", reads\n" : ", would stop the viewer\n");
    if (check.fieldMovingLineEndBytes > 0) {
        out << file.string() << ": " << check.lineEndBytes
            << " line-end bytes, which the viewer reads as parts of fields: every field after "
               "the first of them is moved (a tile has no line ends)\n";
    } else if (check.lineEndBytes > 0) {
        const bool one = check.lineEndBytes == 1;
        out << file.string() << ": " << check.lineEndBytes
            << (one ? " line-end byte" : " line-end bytes") << " after the last field, which "
            << (one ? "moves" : "move") << " no field\n";
    }
    if (!check.wholeTile) {
        out << file.string() << ": not a whole tile, which is " << cellsPerTile << " fields of "
            << field << " bytes\n";
    }
    for (const FieldFault& fault : check.faults) {
        out << file.string() << ": byte " << fault.offset << ": "
            << console::errorMessage(fault.error) << '\n';
    }
}

// The line-end bytes after which 5 bytes or more that are no line ends follow.
std::size_t fieldMovingLineEnds(std::string_view bytes) {
    std::size_t moving = 0;
    std::size_t fieldBytesAfter = 0;
    for (auto c = bytes.rbegin(); c != bytes.rend(); ++c) {
        if (!lineEnd(*c)) {
            ++fieldBytesAfter;
        } else if (fieldBytesAfter >= field) {
            ++moving;
        }
    }
    return moving;
}

bool wholeTile(std::string_view bytes) {
    if (bytes.size() < tileBytes || bytes.size() >= tileBytes + field) return false;
    const std::string_view fields = bytes.substr(0, tileBytes);
    const std::string_view after = bytes.substr(tileBytes);
    return std::none_of(fields.begin(), fields.end(), lineEnd) &&
           std::all_of(after.begin(), after.end(), blankOrLineEnd);
}

}  // namespace

TileCheck checkTileBytes(std::string_view bytes) {
    TileCheck check;
    check.length = bytes.size();
    check.wholeFields = bytes.size() / field;
    check.leftoverBytes = bytes.size() % field;
    check.lineEndBytes =
        static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), lineEnd));
    check.fieldMovingLineEndBytes = fieldMovingLineEnds(bytes);
    check.wholeTile = wholeTile(bytes);
    // Kept on purpose: the viewer's last read comes up short and still counts as a sample.
    check.samples = check.wholeFields + 1;
    for (std::size_t n = 0; n < check.samples; ++n) {
        const std::array<char, field> text = sampleField(bytes, n);
        try {
            const std::int16_t altitude =
                core::roundToInt16(core::numericValue(std::string_view(text.data(), text.size())));
            check.lowest = std::min(check.lowest.value_or(altitude), altitude);
            check.highest = std::max(check.highest.value_or(altitude), altitude);
        } catch (const errors::RunTimeError& error) {
            check.faults.push_back(FieldFault{n * field, error.number()});
        }
    }
    return check;
}

int runCheck(std::span<const std::filesystem::path> files, Strictness strictness, std::ostream& out,
             std::ostream& err) {
    int status = 0;
    for (const std::filesystem::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::error_code ignored;
        if (!in || std::filesystem::is_directory(file, ignored)) {
            err << "relief-tiles: cannot read " << file.string() << ": "
                << (in ? std::strerror(EISDIR) : std::strerror(errno)) << '\n';
            status = 1;
            continue;
        }
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const TileCheck check = checkTileBytes(bytes);
        report(file, check, out);
        if (!check.faults.empty()) status = 1;
        if (strictness == Strictness::wholeTile && !check.wholeTile) status = 1;
    }
    return status;
}

}  // namespace relief

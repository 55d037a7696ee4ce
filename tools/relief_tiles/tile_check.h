#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "errors/run_time_error.h"

namespace relief {

// A field that stops the viewer: where it starts in the file and the error it raises there.
struct FieldFault {
    std::size_t offset = 0;
    errors::ErrorNumber error = errors::ErrorNumber::overflow;
};

// A tile file as the viewer reads it: consecutive 5-byte fields, then the closing sample that
// the short last read gives (its missing bytes NULs).
struct TileCheck {
    std::size_t length = 0;
    std::size_t wholeFields = 0;
    std::size_t leftoverBytes = 0;
    std::size_t samples = 0;
    // CR and LF bytes: the viewer takes them as parts of fields.
    std::size_t lineEndBytes = 0;
    // Those of them that a whole field follows (5 bytes besides line ends): the viewer reads
    // every field written after one of them a byte off. A line end at the very end, after the
    // last field, moves none.
    std::size_t fieldMovingLineEndBytes = 0;
    // 14400 fields of 5 bytes, none of them holding a line end, and after them at most leftover
    // blanks, CRs and LFs: those read as the closing sample 0, just as the end of a file of
    // exactly 72000 bytes does, so the viewer reads the same tile. A line end after the last
    // field, which an editor adds, is thus allowed.
    bool wholeTile = false;
    // Over the samples that read; none when no sample does.
    std::optional<std::int16_t> lowest;
    std::optional<std::int16_t> highest;
    std::vector<FieldFault> faults;
};

// Each sample converted by the viewer's own conversions, so that the check and the viewer
// cannot disagree on a field.
TileCheck checkTileBytes(std::string_view bytes);

// What a file must be for check to pass it.
enum class Strictness {
    viewerReads,  // read without a field that stops the viewer
    wholeTile,    // that, and a whole tile (check --strict)
};

// relief-tiles check [--strict] FILE...: a report of each file on OUT; 0 when every file
// passes, 1 when any fails or cannot be read (said on ERR).
int runCheck(std::span<const std::filesystem::path> files, Strictness strictness, std::ostream& out,
             std::ostream& err);

}  // namespace relief

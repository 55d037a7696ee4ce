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
    // CR and LF bytes: the viewer takes them as parts of fields, which moves every field after.
    std::size_t lineEndBytes = 0;
    // Over the samples that read; none when no sample does.
    std::optional<std::int16_t> lowest;
    std::optional<std::int16_t> highest;
    std::vector<FieldFault> faults;
};

// Each sample converted by the viewer's own conversions, so that the check and the viewer
// cannot disagree on a field.
TileCheck checkTileBytes(std::string_view bytes);

// relief-tiles check FILE...: a report of each file on OUT; 0 when every file reads, 1 when any
// would stop the viewer or cannot be read (said on ERR).
int runCheck(std::span<const std::filesystem::path> files, std::ostream& out, std::ostream& err);

}  // namespace relief

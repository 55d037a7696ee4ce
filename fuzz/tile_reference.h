#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "errors/run_time_error.h"

namespace fuzz {

// What reading a tile of these bytes to its end must give when the host does not fail: one
// sample for every whole 5-byte field and one for the rest (padded with NUL bytes), each the
// conversion of its field; or, at the first field that does not convert, the samples before it
// and the conversion's error.
struct TileReading {
    std::vector<std::int16_t> samples;
    std::optional<errors::ErrorNumber> error;

    bool operator==(const TileReading&) const = default;
};

TileReading expectedReading(std::string_view content);

}  // namespace fuzz

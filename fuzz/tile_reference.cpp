/*
 * Works out a tile's reading straight from its bytes, field by field, with no file, DOS or reader
 * involved.
 */
#include "fuzz/tile_reference.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "core/tiles/numeric_value.h"
#include "core/tiles/round_to_int16.h"
#include "core/tiles/tile_reader.h"

namespace fuzz {

TileReading expectedReading(std::string_view content) {
    constexpr std::size_t fieldBytes = core::TileReader::fieldBytes;
    TileReading reading;
    for (std::size_t at = 0;; at += fieldBytes) {
        std::array<char, fieldBytes> field{};
        const std::string_view bytes = content.substr(std::min(at, content.size()), fieldBytes);
        bytes.copy(field.data(), bytes.size());
        try {
            const std::string_view text(field.data(), field.size());
            reading.samples.push_back(core::roundToInt16(core::numericValue(text)));
        } catch (const errors::RunTimeError& error) {
            reading.error = error.number();
            return reading;
        }
        // A short field is the last one. Ten bytes are read at 0, 5 and 10, the third field all
        // NULs, so they give three samples when all convert.
        if (bytes.size() < fieldBytes) return reading;
    }
}

}  // namespace fuzz

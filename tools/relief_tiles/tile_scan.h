#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "errors/run_time_error.h"
#include "tools/relief_tiles/tile_fields.h"
#include "tools/relief_tiles/tile_grid.h"

namespace relief {

// A field that stops the viewer: where it starts in the file and the error it raises there.
struct FieldFault {
    std::size_t offset = 0;
    errors::ErrorNumber error = errors::ErrorNumber::overflow;
};

// The faults listed one by one: as many as a tile has samples, so that every file of a tile's
// size is reported in full while a huge file of anything else costs no more memory.
inline constexpr std::size_t listedFaultLimit = static_cast<std::size_t>(cellsPerTile) + 1;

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
    // The first listedFaultLimit faults, in the file's order, and how many more there are.
    std::vector<FieldFault> faults;
    std::size_t unlistedFaults = 0;
};

// A tile file checked as its bytes come, in pieces of any size: a field or a run of line ends
// may straddle two pieces. Nothing of the file is kept but the field under way.
class TileScan {
  public:
    void take(std::string_view bytes);
    // The check of the bytes taken, with the closing sample: once, at the end.
    TileCheck finish() &&;

  private:
    static constexpr auto field = static_cast<std::size_t>(fieldBytes);

    void takeField(std::string_view text);
    void takeLineEnds(std::string_view bytes);

    TileCheck check_;
    std::array<char, field> partial_{};
    std::size_t partialBytes_ = 0;
    // Line ends that exactly n field bytes (no line ends) have followed so far, n < 5; once the
    // fifth comes they move a field.
    std::array<std::size_t, field> lineEndsFollowedBy_{};
    std::size_t lineEndsPending_ = 0;
    bool lineEndInFields_ = false;
    bool blankAfterFields_ = true;
};

// Each sample converted by the viewer's own conversions, so that the check and the viewer
// cannot disagree on a field.
TileCheck checkTileBytes(std::string_view bytes);

}  // namespace relief

#include "tools/relief_tiles/tile_scan.h"

#include <algorithm>
#include <utility>

#include "core/tiles/numeric_value.h"
#include "core/tiles/round_to_int16.h"

namespace relief {

namespace {

constexpr std::size_t tileBytes =
    static_cast<std::size_t>(cellsPerTile) * static_cast<std::size_t>(fieldBytes);

bool lineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Blanks and line ends read as 0, so the closing sample of a whole tile's leftover is 0.
bool blankOrLineEnd(char c) {
    return c == ' ' || lineEnd(c);
}

}  // namespace

void TileScan::takeField(std::string_view text) {
    const std::size_t offset = check_.samples * field;
    ++check_.samples;
    try {
        const std::int16_t altitude = core::roundToInt16(core::numericValue(text));
        check_.lowest = std::min(check_.lowest.value_or(altitude), altitude);
        check_.highest = std::max(check_.highest.value_or(altitude), altitude);
    } catch (const errors::RunTimeError& error) {
        if (check_.faults.size() < listedFaultLimit) {
            check_.faults.push_back(FieldFault{offset, error.number()});
        } else {
            ++check_.unlistedFaults;
        }
    }
}

// The line ends, and what follows a whole tile's fields, byte by byte. A line end is counted
// as moving once five field bytes have followed it, so that nothing of the file needs keeping.
void TileScan::takeLineEnds(std::string_view bytes) {
    std::size_t offset = check_.length;
    for (const char c : bytes) {
        if (lineEnd(c)) {
            ++check_.lineEndBytes;
            ++lineEndsFollowedBy_[0];
            ++lineEndsPending_;
            if (offset < tileBytes) lineEndInFields_ = true;
        } else if (lineEndsPending_ > 0) {
            check_.fieldMovingLineEndBytes += lineEndsFollowedBy_[field - 1];
            lineEndsPending_ -= lineEndsFollowedBy_[field - 1];
            std::copy_backward(lineEndsFollowedBy_.begin(), lineEndsFollowedBy_.end() - 1,
                               lineEndsFollowedBy_.end());
            lineEndsFollowedBy_[0] = 0;
        }
        if (offset >= tileBytes && !blankOrLineEnd(c)) blankAfterFields_ = false;
        ++offset;
    }
}

void TileScan::take(std::string_view bytes) {
    takeLineEnds(bytes);
    check_.length += bytes.size();
    if (partialBytes_ > 0) {
        const std::size_t taken = std::min(field - partialBytes_, bytes.size());
        std::copy_n(bytes.begin(), taken, partial_.begin() + partialBytes_);
        partialBytes_ += taken;
        bytes.remove_prefix(taken);
        if (partialBytes_ < field) return;
        takeField(std::string_view(partial_.data(), field));
        partialBytes_ = 0;
    }
    for (; bytes.size() >= field; bytes.remove_prefix(field)) takeField(bytes.substr(0, field));
    std::copy(bytes.begin(), bytes.end(), partial_.begin());
    partialBytes_ = bytes.size();
}

TileCheck TileScan::finish() && {
    check_.wholeFields = check_.samples;
    check_.leftoverBytes = partialBytes_;
    check_.wholeTile = check_.length >= tileBytes && check_.length < tileBytes + field &&
                       !lineEndInFields_ && blankAfterFields_;
    // Kept on purpose: the viewer's last read comes up short and still counts as a sample, the
    // bytes it did not get NULs.
    std::fill(partial_.begin() + static_cast<std::ptrdiff_t>(partialBytes_), partial_.end(), '\0');
    takeField(std::string_view(partial_.data(), partial_.size()));
    return std::move(check_);
}

TileCheck checkTileBytes(std::string_view bytes) {
    TileScan scan;
    scan.take(bytes);
    return std::move(scan).finish();
}

}  // namespace relief

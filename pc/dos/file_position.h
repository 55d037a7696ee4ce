#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace pc {

// DOS keeps a file's position and size in 32 bits: no file it holds is longer than 4 GiB less
// one byte, and no position lies beyond that.
inline constexpr std::uint32_t lastFilePosition = std::numeric_limits<std::uint32_t>::max();

// Whether DOS can hold a host file of SIZE bytes.
constexpr bool holdableFileSize(off_t size) {
    return size >= 0 && static_cast<std::uint64_t>(size) <= lastFilePosition;
}

// The size DOS sees of a host file that has grown past what it can hold while open: the bytes
// up to its last position.
constexpr std::uint32_t heldFileSize(off_t size) {
    return holdableFileSize(size) ? static_cast<std::uint32_t>(size) : lastFilePosition;
}

// How many of COUNT bytes from POSITION lie within the positions DOS has, so that a transfer
// ends at the last one as at an end of file, and the position never wraps.
constexpr std::size_t bytesWithinReach(std::uint32_t position, std::size_t count) {
    const std::uint32_t room = lastFilePosition - position;
    return count < room ? count : room;
}

// Function 42h's new position: from the start, OFFSET itself; from the position or the end, BASE
// moved by OFFSET taken as signed. Before the start DOS gives no error and holds the position in
// its 32 bits, near the top (where a shorter file has nothing to read); past the last position it
// cannot, and the position stops at the last one instead of wrapping round to the start.
constexpr std::uint32_t movedFilePosition(std::uint32_t base, std::uint32_t offset) {
    const std::int64_t moved = std::int64_t{base} + static_cast<std::int32_t>(offset);
    if (moved > std::int64_t{lastFilePosition}) return lastFilePosition;
    return static_cast<std::uint32_t>(moved);
}

}  // namespace pc

#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "tools/relief_tiles/tile_scan.h"

namespace relief {

// Why the viewer's DOS refuses a file at its open, before a byte is read: a tile must be a
// regular file, and one whose every byte a 32-bit file position reaches.
enum class FileRefusal { directory, fifo, device, socket, notRegular, fourGibOrMore };

inline constexpr std::uint64_t viewerFileLimitBytes = std::uint64_t{1} << 32;
// The piece of a file read at a time: memory stays this whatever the file's size.
inline constexpr std::size_t checkBlockBytes = 64 * 1024;

// A tile file as the viewer meets it: refused at its open (with its length for one too large),
// or checked through to its end.
struct CheckedFile {
    std::optional<FileRefusal> refusal;
    std::uint64_t length = 0;
    TileCheck check;
};

// Reads the file in blocks of blockBytes; a FIFO or a device is never waited on or read.
// Raises ToolError, one line, when the file cannot be opened or read.
CheckedFile checkTileFile(const std::filesystem::path& file,
                          std::size_t blockBytes = checkBlockBytes);

}  // namespace relief

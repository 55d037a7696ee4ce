#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/relief_tiles/tool_error.h"

namespace relief {

enum class Overwrite { refuse, replace };
// replacedEmpty: the tile was there but empty, as the viewers create a missing tile.
enum class WriteOutcome { written, replacedEmpty, skipped };
// The temporary file's kind: without a name where the file system allows, else a hidden name.
enum class TemporaryFile { unnamed, named };

// The tile's name holds what a rename cannot replace: a directory, a mount point, or a file that
// the directory's sticky bit keeps for its owner. The import skips such a tile and goes on.
class TileNotReplaced : public ToolError {
  public:
    TileNotReplaced(const std::filesystem::path& target, std::string reason)
        : ToolError("cannot replace " + target.string() + ": " + reason),
          reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

// Puts a tile's bytes into DIR/NAME whole or not at all: they go to a new temporary file in the
// same directory (without a name where the file system allows, else under a hidden name, created
// exclusively), which then takes the tile's name. With Overwrite::refuse an existing tile is left
// as it is and the outcome is "skipped", unless it is an empty file, which holds nothing to keep.
// Raises TileNotReplaced when the name holds what cannot be replaced, ToolError on any other
// failure, with the temporary file removed.
WriteOutcome writeTile(const std::filesystem::path& directory, std::string_view name,
                       std::string_view bytes, Overwrite overwrite,
                       TemporaryFile first = TemporaryFile::unnamed);

// Raises ToolError unless DIRECTORY is a directory, before anything is read or written.
void checkTileDirectory(const std::filesystem::path& directory);

// Whether DIR/NAME exists already (so that a tile that would be skipped need not be computed).
bool tileExists(const std::filesystem::path& directory, std::string_view name);

// Whether DIR/NAME is an empty file of its own (not a link), which an import fills.
bool emptyTile(const std::filesystem::path& directory, std::string_view name);

// Whether DIR/NAME is a directory (not a link to one), which no rename replaces.
bool directoryInPlace(const std::filesystem::path& directory, std::string_view name);

}  // namespace relief

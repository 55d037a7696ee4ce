#pragma once

#include <filesystem>
#include <string_view>

namespace relief {

enum class Overwrite { refuse, replace };
// replacedEmpty: the tile was there but empty, as the viewers create a missing tile.
enum class WriteOutcome { written, replacedEmpty, skipped };
// The temporary file's kind: without a name where the file system allows, else a hidden name.
enum class TemporaryFile { unnamed, named };

// Puts a tile's bytes into DIR/NAME whole or not at all: they go to a new temporary file in the
// same directory (without a name where the file system allows, else under a hidden name, created
// exclusively), which then takes the tile's name. With Overwrite::refuse an existing tile is left
// as it is and the outcome is "skipped", unless it is an empty file, which holds nothing to keep.
// Raises ToolError on a failure, with the temporary file removed.
WriteOutcome writeTile(const std::filesystem::path& directory, std::string_view name,
                       std::string_view bytes, Overwrite overwrite,
                       TemporaryFile first = TemporaryFile::unnamed);

// Whether DIR/NAME exists already (so that a tile that would be skipped need not be computed).
bool tileExists(const std::filesystem::path& directory, std::string_view name);

// Whether DIR/NAME is an empty file of its own (not a link), which an import fills.
bool emptyTile(const std::filesystem::path& directory, std::string_view name);

}  // namespace relief

#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace relief {

// The hidden name under which a tile's bytes wait to take the tile's name:
// ".NAME.PID.ATTEMPT.tmp", NAME the tile's and PID the writing process's.
std::string temporaryTileName(std::string_view tile, pid_t process, int attempt);

// The process whose temporary a name is, when the name has the shape temporaryTileName gives
// (NAME shaped as a tile's file name); nothing for any other name.
std::optional<pid_t> temporaryTileWriter(std::string_view name);

// Removes from DIRECTORY the temporaries that runs which no longer live left there (a run
// killed between making one and renaming it): regular files only, by name, never through a
// link; a temporary of a live process on this machine is left alone. Returns how many went.
// Best effort: what cannot be read or removed stays, and nothing is raised.
std::size_t removeStaleTemporaries(const std::filesystem::path& directory);

}  // namespace relief

#pragma once

#include <filesystem>
#include <string_view>

namespace fuzz {

// The directory the emulated DOS works in during a fuzz run: a fresh one under the temporary
// directory (TMPDIR, which the run script points at a tmpfs), the process's current directory
// while the workspace lives, removed with it.
class TileWorkspace {
  public:
    TileWorkspace();
    ~TileWorkspace();
    TileWorkspace(const TileWorkspace&) = delete;
    TileWorkspace& operator=(const TileWorkspace&) = delete;

    enum class Permission { readWrite, readOnly };
    // The tile's file with these bytes, made anew.
    void putTile(std::string_view name, std::string_view content, Permission permission);
    void removeTile(std::string_view name);
    // Whether the tile's file is there, and empty.
    bool holdsEmptyTile(std::string_view name) const;

  private:
    std::filesystem::path directory_;
    std::filesystem::path previous_;
};

}  // namespace fuzz

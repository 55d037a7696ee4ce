#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tile_writer.h"

namespace relief {

struct ImportRequest {
    std::string source;
    std::filesystem::path directory;
    std::optional<GeoBounds> area;
    Overwrite overwrite = Overwrite::refuse;
};

struct CheckRequest {
    std::vector<std::filesystem::path> files;
};

struct SampleRequest {
    std::filesystem::path directory;
};

using Request = std::variant<ImportRequest, CheckRequest, SampleRequest>;

inline constexpr std::string_view usage =
    "usage: relief-tiles import SOURCE --dir DIR [--area SOUTH,WEST,NORTH,EAST] [--force]\n"
    "       relief-tiles check FILE...\n"
    "       relief-tiles sample DIR\n";

// The command and its arguments (the program's name left out). Raises UsageError.
Request parseCommandLine(std::span<const std::string_view> arguments);

}  // namespace relief

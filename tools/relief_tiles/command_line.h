#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tools/relief_tiles/raw_vrt.h"
#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tile_naming.h"
#include "tools/relief_tiles/tile_writer.h"

namespace relief {

struct ImportRequest {
    // One raster, or several imported as one mosaic.
    std::vector<std::string> sources;
    std::filesystem::path directory;
    std::optional<GeoBounds> area;
    Overwrite overwrite = Overwrite::refuse;
    // The band imported, counted from 1; without one the first, said when there are several.
    std::optional<int> band;
    TileNaming naming;
    // The threads that resample and write; 0 for one a core that the process may use.
    unsigned threads = 0;
    // Whether a VRT may read files directly through raw bands.
    RawVrt rawVrt = RawVrt::refuse;
    // Tiles of the plan left as they are, uncounted: their caller accounts for them.
    std::set<std::string> leave;
};

struct FetchRequest {
    GeoBounds area;
    std::filesystem::path directory;
    // The address under which the data set's files lie: http:// or https://, checked and
    // percent-encoded, without a slash at its end.
    std::string from = "https://copernicus-dem-90m.s3.amazonaws.com";
    Overwrite overwrite = Overwrite::refuse;
    TileNaming naming;
};

struct CheckRequest {
    std::vector<std::filesystem::path> files;
    // Also fails a file that is not a whole tile.
    bool strict = false;
};

struct SampleRequest {
    std::filesystem::path directory;
};

// --help or -h, for the tool or one of its commands: the text to print, and nothing done.
struct HelpRequest {
    std::string text;
};

using Request = std::variant<ImportRequest, FetchRequest, CheckRequest, SampleRequest, HelpRequest>;

// The command and its arguments (the program's name left out). Raises UsageError with the
// one line that says what is wrong.
Request parseCommandLine(std::span<const std::string_view> arguments);

// The usage of the tool, or of one of its commands: printed after a usage error.
std::string usage(std::string_view command = {});

}  // namespace relief

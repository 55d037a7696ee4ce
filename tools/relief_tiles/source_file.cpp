#include "tools/relief_tiles/source_file.h"

#include <filesystem>
#include <system_error>

#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

// What the file is, in the words of a message; empty for what GDAL may open.
const char* specialKind(std::filesystem::file_type type) {
    using Type = std::filesystem::file_type;
    switch (type) {
        case Type::fifo:
            return "a FIFO";
        case Type::character:
            return "a character device";
        case Type::block:
            return "a block device";
        case Type::socket:
            return "a socket";
        default:
            return "";
    }
}

}  // namespace

void refuseSpecialFile(const std::string& path) {
    std::error_code error;
    // Through symbolic links, to what GDAL would open.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) return;
    const std::string kind = specialKind(status.type());
    if (kind.empty()) return;
    throw ToolError(path + " is " + kind + ", not a file: import reads rasters from files");
}

}  // namespace relief

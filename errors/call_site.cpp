#include <cstdint>
#include <string_view>

#include "errors/run_time_error.h"

namespace errors {

namespace {

constexpr std::uint32_t fnvOffsetBasis = 2166136261u;
constexpr std::uint32_t fnvPrime = 16777619u;

// The part of a source path that stays the same wherever the tree is built: from its last
// "core/" folder on, else the file's own name.
std::string_view stablePath(std::string_view path) {
    const std::size_t core = path.rfind("/core/");
    if (core != std::string_view::npos) return path.substr(core + 1);
    if (path.starts_with("core/")) return path;
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// FNV-1a, folded to 16 bits: a fixed number for each source file.
std::uint16_t CallSite::fileSegment(std::string_view sourcePath) {
    std::uint32_t hash = fnvOffsetBasis;
    for (const char character : stablePath(sourcePath)) {
        hash ^= static_cast<std::uint8_t>(character);
        hash *= fnvPrime;
    }
    return static_cast<std::uint16_t>((hash >> 16) ^ (hash & 0xFFFF));
}

// The source file stands for the code segment, the line for the offset of the call.
CallSite CallSite::of(const Where& where) {
    return CallSite{fileSegment(where.file_name()), static_cast<std::uint16_t>(where.line())};
}

}  // namespace errors

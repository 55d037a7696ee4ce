#include "tools/relief_tiles/command_line.h"

#include <array>
#include <charconv>
#include <string>

#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

constexpr std::size_t areaEdges = 4;

double degrees(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        throw UsageError("--area: not a number of degrees: \"" + std::string(text) + "\"");
    }
    return value;
}

// SOUTH,WEST,NORTH,EAST in degrees, south below north and west below east.
GeoBounds parseArea(std::string_view text) {
    std::array<double, areaEdges> edges{};
    for (std::size_t n = 0; n < areaEdges; ++n) {
        const std::size_t comma = text.find(',');
        if ((comma == std::string_view::npos) != (n == areaEdges - 1)) {
            throw UsageError("--area takes SOUTH,WEST,NORTH,EAST");
        }
        edges[n] = degrees(text.substr(0, comma));
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    const GeoBounds area{edges[0], edges[1], edges[2], edges[3]};
    if (area.empty()) throw UsageError("--area: SOUTH must be below NORTH and WEST below EAST");
    return area;
}

ImportRequest parseImport(std::span<const std::string_view> arguments) {
    ImportRequest request;
    bool directoryGiven = false;
    for (std::size_t n = 0; n < arguments.size(); ++n) {
        const std::string_view argument = arguments[n];
        const bool valueFollows = n + 1 < arguments.size();
        if (argument == "--force") {
            request.overwrite = Overwrite::replace;
        } else if (argument == "--dir" && valueFollows) {
            request.directory = arguments[++n];
            directoryGiven = true;
        } else if (argument == "--area" && valueFollows) {
            request.area = parseArea(arguments[++n]);
        } else if (argument.starts_with("-") || !request.source.empty()) {
            throw UsageError("import: unexpected argument \"" + std::string(argument) + "\"");
        } else {
            request.source = argument;
        }
    }
    if (request.source.empty()) throw UsageError("import: no SOURCE given");
    if (!directoryGiven) throw UsageError("import: no --dir DIR given");
    return request;
}

}  // namespace

Request parseCommandLine(std::span<const std::string_view> arguments) {
    if (arguments.empty()) throw UsageError("no command given");
    const std::string_view command = arguments.front();
    const std::span<const std::string_view> rest = arguments.subspan(1);
    if (command == "import") return parseImport(rest);
    if (command == "check") {
        if (rest.empty()) throw UsageError("check: no FILE given");
        return CheckRequest{std::vector<std::filesystem::path>(rest.begin(), rest.end())};
    }
    if (command == "sample") {
        if (rest.size() != 1) throw UsageError("sample takes one DIR");
        return SampleRequest{rest.front()};
    }
    throw UsageError("unknown command \"" + std::string(command) + "\"");
}

}  // namespace relief

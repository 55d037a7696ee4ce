// relief-tiles: imports rasters into the viewer's tile files, checks tile files as the viewer
// reads them, and writes the synthetic sample block.

#include <exception>
#include <iostream>
#include <new>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "tools/relief_tiles/command_line.h"
#include "tools/relief_tiles/fetch.h"
#include "tools/relief_tiles/import.h"
#include "tools/relief_tiles/sample_block.h"
#include "tools/relief_tiles/tile_check.h"
#include "tools/relief_tiles/tool_error.h"

namespace {

// Work that fails ends with 1 and a command line that is refused with 2, so a script can tell the
// two apart.
constexpr int failedStatus = 1;
constexpr int usageStatus = 2;

int run(const relief::Request& request) {
    return std::visit(
        [](const auto& r) -> int {
            using Kind = std::decay_t<decltype(r)>;
            // Branches that do not match are not instantiated for the request's type, so each may
            // use members that only its own kind has. The last else takes whatever kind has no
            // branch of its own.
            if constexpr (std::is_same_v<Kind, relief::ImportRequest>) {
                relief::runImport(r, std::cout, std::cerr);
                return 0;
            } else if constexpr (std::is_same_v<Kind, relief::FetchRequest>) {
                relief::runFetch(r, std::cout, std::cerr);
                return 0;
            } else if constexpr (std::is_same_v<Kind, relief::CheckRequest>) {
                const relief::Strictness strictness =
                    r.strict ? relief::Strictness::wholeTile : relief::Strictness::viewerReads;
                // Here the exit status comes from the work itself; the other branches return 0 and
                // leave failures to exceptions.
                return relief::runCheck(r.files, strictness, std::cout, std::cerr);
            } else if constexpr (std::is_same_v<Kind, relief::HelpRequest>) {
                std::cout << r.text;
                return 0;
            } else {
                relief::writeSampleBlock(r.directory);
                return 0;
            }
        },
        request);
}

}  // namespace

int main(int argc, char** argv) {
    // The views point into argv, which lasts as long as the program; the program's own name is
    // left out.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    try {
        // Parsing is inside the try because usage errors come from there. Handlers are tried in
        // order, so std::exception has to stay last: as the base of std::bad_alloc it would
        // otherwise take that one first.
        return run(relief::parseCommandLine(arguments));
    } catch (const relief::UsageError& error) {
        std::cerr << "relief-tiles: " << error.what() << '\n' << relief::usage(error.command());
        return usageStatus;
    } catch (const relief::ToolError& error) {
        std::cerr << "relief-tiles: " << error.what() << '\n';
        return failedStatus;
    } catch (const std::bad_alloc&) {
        // A source beyond what the checks foresee ends as a failure like the others, the tiles
        // written so far whole.
        std::cerr << "relief-tiles: out of memory\n";
        return failedStatus;
    } catch (const std::exception& error) {
        std::cerr << "relief-tiles: " << error.what() << '\n';
        return failedStatus;
    }
}

#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/relief_tiles/import_workers.h"
#include "tools/relief_tiles/raster_source.h"
#include "tools/relief_tiles/tile_naming.h"
#include "tools/relief_tiles/tile_plan.h"

namespace relief {

// The lines an import writes besides the progress meter: notes on standard error, the summary
// on standard output.

// Which band is imported, when the source has several and none was asked for.
void noteBand(const SourceFacts& source, const std::optional<int>& band, std::ostream& err);

void noteSkipped(const std::string& name, std::ostream& err);
// A tile left because its name holds what even --force cannot replace.
void noteNotReplaced(const NotReplaced& tile, std::ostream& err);

// The temporaries of runs cut off that were removed from DIRECTORY, when there were any.
void noteRemovedTemporaries(std::size_t count, const std::filesystem::path& directory,
                            std::ostream& err);

// How many of the tiles written no viewer can name a block for, and the numbering that would
// let them be named; nothing when every tile can be.
// The same as one line, the tiles described as WHICH; empty when every tile can be named.
std::string unviewableLine(const std::vector<TileSite>& tiles, const TileNaming& naming,
                           std::string_view which);
void noteUnviewable(const std::vector<TileSite>& written, const TileNaming& naming,
                    std::ostream& err);

// One line: tiles written, skipped, values clamped, cells without data, and the empty tiles
// filled when there were any.
void summarise(const ImportCounts& counts, std::ostream& out);

}  // namespace relief

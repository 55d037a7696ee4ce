#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/relief_tiles/raster_source.h"
#include "tools/relief_tiles/tile_plan.h"
#include "tools/relief_tiles/tile_writer.h"

namespace relief {

// What the import does with a tile of a span: writes it, or leaves what has its name as it is.
enum class TileTask { write, leave };

struct SpanTile {
    core::TileKey key{};
    TileTask task = TileTask::write;
};

// Tiles side by side in one row, in the source's own round: resampled in one warp, whose window
// is the whole span's, so that a tile's cells depend on its span and not on which of the span's
// tiles are written.
struct TileSpan {
    int latitude = 0;
    int firstLongitude = 0;
    std::vector<SpanTile> tiles;
};

// The spans of a plan's tiles, every one to write, in their order: a span ends where the next
// tile is not its eastern neighbour, and after MOST tiles, so that a span's cells stay small and
// the threads share the work evenly. Formed from the whole plan, whatever is in the directory,
// so that an import cut off and run again, or one over some tiles kept, gives the same bytes.
std::vector<TileSpan> spansOf(const std::vector<TileSite>& tiles, std::size_t most);

// The tiles a span holds at most for a source: a source copied cell for cell is read a row of
// tiles at a time, since its blocks are usually whole lines of it; a resampled one in smaller
// spans.
std::size_t spanTiles(const SourceFacts& source);

struct NotReplaced {
    std::string name;
    std::string reason;
    auto operator<=>(const NotReplaced&) const = default;
};

struct ImportCounts {
    std::size_t written = 0;
    std::size_t replacedEmpty = 0;
    std::size_t skipped = 0;
    std::size_t clamped = 0;
    std::size_t withoutData = 0;
    // Tiles of 0 for degrees that the data set leaves out, being all sea.
    std::size_t sea = 0;
    // Tiles that someone else made while they were computed, left as they were.
    std::vector<std::string> madeMeanwhile;
    // Tiles whose name held what cannot be replaced, with the reason; left as they were.
    std::vector<NotReplaced> notReplaced;
};

struct ImportJob {
    std::shared_ptr<const SourceFacts> source;
    std::vector<TileSpan> spans;
    std::filesystem::path directory;
    Overwrite overwrite = Overwrite::refuse;
    unsigned threads = 1;
};

// Resamples the job's spans on its threads and writes their tiles to write, each with the source
// opened for itself, each tile written whole as soon as it is made. PROGRESS (0 to 1 over the whole
// job) is called on the calling thread. The output does not depend on the number of threads. The
// first failure stops every thread after the span it is on and is raised here, the tiles already
// written staying whole.
ImportCounts runImportJob(const ImportJob& job, const std::function<void(double)>& progress);

// The threads that this process may run at once: the processors it is allowed on.
unsigned availableProcessors();

}  // namespace relief

#include "tools/relief_tiles/import.h"

#include <gdal_priv.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>

#include "core/tiles/tile_file_name.h"
#include "tools/relief_tiles/gdal_errors.h"
#include "tools/relief_tiles/import_report.h"
#include "tools/relief_tiles/import_workers.h"
#include "tools/relief_tiles/progress_meter.h"
#include "tools/relief_tiles/raster_source.h"
#include "tools/relief_tiles/raw_vrt.h"
#include "tools/relief_tiles/tile_plan.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

void checkDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        throw ToolError("cannot write tiles into " + directory.string() + ": " +
                        (error ? error.message() : "not a directory"));
    }
}

// The planned tiles that are to be written: those not there yet, and the empty ones that the
// viewers leave for a missing tile, or every one with --force. The others are named and counted
// here, before the meter starts.
std::vector<TileSite> tilesToWrite(const TilePlan& plan, const ImportRequest& request,
                                   std::size_t& skipped, std::ostream& err) {
    std::vector<TileSite> tiles;
    for (const TileSite& tile : plan.tiles) {
        const std::string name = core::tileFileName(tile.key);
        if (request.overwrite == Overwrite::replace || !tileExists(request.directory, name) ||
            emptyTile(request.directory, name)) {
            tiles.push_back(tile);
            continue;
        }
        noteSkipped(name, err);
        ++skipped;
    }
    return tiles;
}

}  // namespace

void runImport(const ImportRequest& request, std::ostream& out, std::ostream& err) {
    GDALAllRegister();
    const QuietGdalErrors quiet;
    const RawVrtSetting rawBands(request.rawVrt);
    checkDirectory(request.directory);
    const RasterSource source(request.sources, request.band);
    noteBand(source.facts(), request.band, err);
    const TilePlan plan = planTiles(source, request.area, request.naming);
    std::size_t skipped = 0;
    const std::vector<TileSite> tiles = tilesToWrite(plan, request, skipped, err);

    ProgressMeter meter(
        stderr, ::isatty(STDERR_FILENO) ? ProgressMeter::Shown::yes : ProgressMeter::Shown::no);
    ImportCounts counts;
    if (!tiles.empty()) {
        const ImportJob job{source.sharedFacts(), spansOf(tiles, spanTiles(source.facts())),
                            request.directory, request.overwrite,
                            request.threads > 0 ? request.threads : availableProcessors()};
        try {
            counts = runImportJob(job, [&](double complete) { meter.advance(complete); });
        } catch (...) {
            meter.breakLine();
            throw;
        }
    }
    meter.advance(1.0);
    for (const std::string& name : counts.madeMeanwhile) noteSkipped(name, err);
    counts.skipped += skipped;
    noteUnviewable(tiles, request.naming, err);
    summarise(counts, out);
}

}  // namespace relief

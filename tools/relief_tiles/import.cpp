/*
 * Plans an import, decides tile by tile what to write, and hands the work to the threads. The
 * plan's tiles become spans, each tile is marked to write or to leave by what the directory holds,
 * and only spans with something to write go into the job. Tiles left because of what the directory
 * holds are noted before the meter starts, and those the workers had to leave after it has
 * finished, so that notes and meter do not mix. The counts returned join both kinds.
 */
#include "tools/relief_tiles/import.h"

#include <gdal_priv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "core/tiles/tile_file_name.h"
#include "tools/relief_tiles/gdal_errors.h"
#include "tools/relief_tiles/import_report.h"
#include "tools/relief_tiles/import_workers.h"
#include "tools/relief_tiles/progress_meter.h"
#include "tools/relief_tiles/raster_source.h"
#include "tools/relief_tiles/raw_vrt.h"
#include "tools/relief_tiles/tile_plan.h"
#include "tools/relief_tiles/tile_temporaries.h"
#include "tools/relief_tiles/tile_writer.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

// What becomes of a planned tile: it is written where nothing has its name, where an empty file
// has it (as the viewers leave for a missing tile), and with --force where anything but a
// directory has it, which no rename replaces. A tile left is named here, before the meter
// starts.
TileTask taskFor(const ImportRequest& request, const std::string& name, std::ostream& err) {
    if (directoryInPlace(request.directory, name)) {
        noteNotReplaced(NotReplaced{name, std::strerror(EISDIR)}, err);
        return TileTask::leave;
    }
    if (request.overwrite == Overwrite::replace || !tileExists(request.directory, name) ||
        emptyTile(request.directory, name)) {
        return TileTask::write;
    }
    noteSkipped(name, err);
    return TileTask::leave;
}

struct ImportWork {
    // The spans with a tile to write, each as a whole import forms it.
    std::vector<TileSpan> spans;
    std::vector<TileSite> written;
    std::size_t left = 0;
};

ImportWork importWork(const TilePlan& plan, std::size_t spanTiles, const ImportRequest& request,
                      std::ostream& err) {
    ImportWork work;
    // The spans keep the plan's order and drop no tile, so SITE steps through the plan in time
    // with them; each path through the inner loop has to advance it once, or the sites gathered
    // for the numbering note would belong to other tiles.
    auto site = plan.tiles.begin();
    for (TileSpan& span : spansOf(plan.tiles, spanTiles)) {
        bool writes = false;
        for (SpanTile& tile : span.tiles) {
            const std::string name = core::tileFileName(tile.key);
            // Tiles the request itself names to be left get no note and are not counted as
            // skipped.
            if (request.leave.contains(name)) {
                tile.task = TileTask::leave;
                ++site;
                continue;
            }
            tile.task = taskFor(request, name, err);
            if (tile.task == TileTask::write) {
                work.written.push_back(*site);
                writes = true;
            } else {
                ++work.left;
            }
            ++site;
        }
        // A span goes whole, its tiles to leave included: with 15 of 16 in place the job still
        // gets all 16, and the warp's window stays that of a first import.
        if (writes) work.spans.push_back(std::move(span));
    }
    return work;
}

}  // namespace

ImportCounts importTiles(const ImportRequest& request, std::ostream& err) {
    GDALAllRegister();
    const QuietGdalErrors quiet;
    const RawVrtSetting rawBands(request.rawVrt);
    checkTileDirectory(request.directory);
    const RasterSource source(request.sources, request.band);
    noteBand(source.facts(), request.band, err);
    const TilePlan plan = planTiles(source, request.area, request.naming);
    noteRemovedTemporaries(removeStaleTemporaries(request.directory), request.directory, err);
    ImportWork work = importWork(plan, spanTiles(source.facts()), request, err);

    ProgressMeter meter(
        stderr, ::isatty(STDERR_FILENO) ? ProgressMeter::Shown::yes : ProgressMeter::Shown::no);
    ImportCounts counts;
    if (!work.spans.empty()) {
        const ImportJob job{source.sharedFacts(), std::move(work.spans), request.directory,
                            request.overwrite,
                            request.threads > 0 ? request.threads : availableProcessors()};
        try {
            counts = runImportJob(job, [&](double complete) { meter.advance(complete); });
        } catch (...) {
            // The error is printed further up, by main, so the meter's line has to end first.
            meter.breakLine();
            throw;
        }
    }
    meter.advance(1.0);
    for (const std::string& name : counts.madeMeanwhile) noteSkipped(name, err);
    for (const NotReplaced& tile : counts.notReplaced) noteNotReplaced(tile, err);
    // The workers count only the tiles they had to leave while writing; 3 of those and 2 left
    // before the job make 5 skipped.
    counts.skipped += work.left;
    noteUnviewable(work.written, request.naming, err);
    return counts;
}

void runImport(const ImportRequest& request, std::ostream& out, std::ostream& err) {
    summarise(importTiles(request, err), out);
}

}  // namespace relief

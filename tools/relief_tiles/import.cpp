#include "tools/relief_tiles/import.h"

#include <cpl_progress.h>
#include <gdal_priv.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>

#include "core/tiles/tile_file_name.h"
#include "tools/relief_tiles/gdal_errors.h"
#include "tools/relief_tiles/progress_meter.h"
#include "tools/relief_tiles/raster_source.h"
#include "tools/relief_tiles/tile_fields.h"
#include "tools/relief_tiles/tile_warp.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

// The altitude of a cell without data: the viewer has no such value, and 0 is what it reads
// for a tile that is missing altogether.
constexpr double altitudeWithoutData = 0.0;

struct ImportCounts {
    std::size_t written = 0;
    std::size_t skipped = 0;
    std::size_t clamped = 0;
    std::size_t withoutData = 0;
};

struct ScaledProgressDeleter {
    void operator()(void* progress) const { GDALDestroyScaledProgress(progress); }
};

std::string degreesText(const GeoBounds& b) {
    std::ostringstream text;
    text << "latitudes " << b.south << " to " << b.north << ", longitudes " << b.west << " to "
         << b.east;
    return text.str();
}

std::vector<core::TileKey> tilesToImport(const RasterSource& source, const ImportRequest& request) {
    const GeoBounds cut =
        request.area ? intersection(source.bounds(), *request.area) : source.bounds();
    std::vector<core::TileKey> tiles = tilesTouched(cut);
    if (tiles.empty()) {
        throw ToolError("the area misses the source, which covers " + degreesText(source.bounds()));
    }
    return tiles;
}

void checkDirectory(const std::filesystem::path& directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        throw ToolError("cannot write tiles into " + directory.string() + ": " +
                        (error ? error.message() : "not a directory"));
    }
}

void reportSkipped(const std::string& name, std::ostream& err, ImportCounts& counts) {
    err << "relief-tiles: skipped " << name << ": it exists (--force replaces it)\n";
    ++counts.skipped;
}

// No data becomes the altitude 0, counted.
void fillWithoutData(std::vector<double>& samples, ImportCounts& counts) {
    for (double& sample : samples) {
        if (!std::isnan(sample)) continue;
        sample = altitudeWithoutData;
        ++counts.withoutData;
    }
}

}  // namespace

void runImport(const ImportRequest& request, std::ostream& out, std::ostream& err) {
    GDALAllRegister();
    const QuietGdalErrors quiet;
    checkDirectory(request.directory);
    const RasterSource source(request.source);
    const std::vector<core::TileKey> tiles = tilesToImport(source, request);
    const GDALProgressFunc meter = ::isatty(STDERR_FILENO) ? stderrProgress : GDALDummyProgress;
    ImportCounts counts;
    FieldEncoder encoder;
    for (std::size_t n = 0; n < tiles.size(); ++n) {
        const std::string name = core::tileFileName(tiles[n]);
        if (request.overwrite == Overwrite::refuse && tileExists(request.directory, name)) {
            reportSkipped(name, err, counts);
            continue;
        }
        const double share = 1.0 / static_cast<double>(tiles.size());
        const std::unique_ptr<void, ScaledProgressDeleter> progress(GDALCreateScaledProgress(
            static_cast<double>(n) * share, static_cast<double>(n + 1) * share, meter, nullptr));
        std::vector<double> samples =
            warpTile(source, tiles[n], GDALScaledProgress, progress.get());
        fillWithoutData(samples, counts);
        const std::string bytes = encoder.encode(samples);
        if (writeTile(request.directory, name, bytes, request.overwrite) == WriteOutcome::written) {
            ++counts.written;
        } else {
            // Made by someone else while this tile was computed.
            reportSkipped(name, err, counts);
        }
    }
    meter(1.0, nullptr, nullptr);
    counts.clamped = encoder.clamped();
    out << "relief-tiles: " << counts.written << " tiles written, " << counts.skipped
        << " skipped, " << counts.clamped << " values clamped, " << counts.withoutData
        << " cells without data\n";
}

}  // namespace relief

#include "tools/relief_tiles/import.h"

#include <cpl_progress.h>
#include <gdal_priv.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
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
    const double share = 1.0 / static_cast<double>(tiles.size());
    // A row at a time: the tiles come from south to north, each row from west to east.
    for (auto rowStart = tiles.begin(); rowStart != tiles.end();) {
        const auto rowEnd = std::find_if(rowStart, tiles.end(), [&](const core::TileKey& key) {
            return key.latitude != rowStart->latitude;
        });
        std::vector<bool> wanted;
        for (auto key = rowStart; key != rowEnd; ++key) {
            wanted.push_back(request.overwrite == Overwrite::replace ||
                             !tileExists(request.directory, core::tileFileName(*key)));
        }
        // Only the span from the first tile wanted to the last is resampled.
        const auto first = std::find(wanted.begin(), wanted.end(), true) - wanted.begin();
        const auto last = wanted.rend() - std::find(wanted.rbegin(), wanted.rend(), true);
        std::optional<WarpedTileRow> warped;
        if (first < last) {
            const auto done = static_cast<double>(rowStart - tiles.begin() + first);
            const std::unique_ptr<void, ScaledProgressDeleter> progress(GDALCreateScaledProgress(
                done * share, (done + static_cast<double>(last - first)) * share, meter, nullptr));
            warped.emplace(source, rowStart->latitude, rowStart[first].longitude,
                           static_cast<int>(last - first), GDALScaledProgress, progress.get());
        }
        for (auto n = 0; n < rowEnd - rowStart; ++n) {
            const std::string name = core::tileFileName(rowStart[n]);
            if (!wanted[static_cast<std::size_t>(n)]) {
                reportSkipped(name, err, counts);
                continue;
            }
            std::vector<double> samples = warped->tile(static_cast<int>(n - first));
            fillWithoutData(samples, counts);
            const std::string bytes = encoder.encode(samples);
            if (writeTile(request.directory, name, bytes, request.overwrite) ==
                WriteOutcome::written) {
                ++counts.written;
            } else {
                // Made by someone else while this tile was computed.
                reportSkipped(name, err, counts);
            }
        }
        rowStart = rowEnd;
    }
    meter(1.0, nullptr, nullptr);
    counts.clamped = encoder.clamped();
    out << "relief-tiles: " << counts.written << " tiles written, " << counts.skipped
        << " skipped, " << counts.clamped << " values clamped, " << counts.withoutData
        << " cells without data\n";
}

}  // namespace relief

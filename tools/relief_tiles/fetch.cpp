#include "tools/relief_tiles/fetch.h"

#include <cpl_error.h>
#include <cpl_vsi.h>
#include <cpl_vsi_error.h>
#include <gdal_priv.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "core/tiles/tile_file_name.h"
#include "tools/relief_tiles/fetch_address.h"
#include "tools/relief_tiles/fetch_degrees.h"
#include "tools/relief_tiles/gdal_errors.h"
#include "tools/relief_tiles/gdal_settings.h"
#include "tools/relief_tiles/import.h"
#include "tools/relief_tiles/import_report.h"
#include "tools/relief_tiles/tile_fields.h"
#include "tools/relief_tiles/tile_writer.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

// What GDAL says of a server that gave no answer at all.
constexpr std::string_view noAnswer = "HTTP response code: 0";

// GDAL's reading over HTTP, set for files of a server that need not be trusted: no listing of
// their folders or search for files beside them (only the .tif named is asked for), and an end
// to a server that does not answer. How long to wait, and how often to try again, stay the
// user's where set.
class HttpReading {
  public:
    HttpReading()
        : readdir_("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR", SettingPrecedence::tools),
          extensions_("CPL_VSIL_CURL_ALLOWED_EXTENSIONS", ".tif", SettingPrecedence::tools),
          timeout_("GDAL_HTTP_TIMEOUT", "60", SettingPrecedence::users),
          connect_("GDAL_HTTP_CONNECTTIMEOUT", "15", SettingPrecedence::users),
          retries_("GDAL_HTTP_MAX_RETRY", "3", SettingPrecedence::users),
          retryDelay_("GDAL_HTTP_RETRY_DELAY", "1", SettingPrecedence::users) {}

  private:
    GdalSetting readdir_;
    GdalSetting extensions_;
    GdalSetting timeout_;
    GdalSetting connect_;
    GdalSetting retries_;
    GdalSetting retryDelay_;
};

// GDAL's reason for the failure to reach ADDRESS, without the address that the line names
// already; empty for a file that is not there, of which GDAL says nothing (it answers a 404 so,
// and warns of any other answer).
std::string lastReason(const std::string& address) {
    std::string reason = VSIGetLastErrorMsg();
    if (reason.empty()) reason = CPLGetLastErrorMsg();
    const std::string named = " on " + address;
    if (const std::size_t at = reason.find(named); at != std::string::npos) {
        reason.erase(at, named.size());
    }
    if (reason == noAnswer) return "no answer (no connection to the server, or none in time)";
    return reason;
}

// Whether the file at ADDRESS is there (a degree without one is all sea in the data set), as
// one GeoTIFF: GDAL opens the source again with every driver, and takes the file's first bytes
// from what it read here, so that a VRT or another format sent under the name, which could
// read local files, is refused here.
bool fileThere(const std::string& address) {
    const std::string name = "/vsicurl/" + address;
    VSIErrorReset();
    CPLErrorReset();
    VSIStatBufL stat{};
    if (VSIStatExL(name.c_str(), &stat,
                   VSI_STAT_EXISTS_FLAG | VSI_STAT_SIZE_FLAG | VSI_STAT_SET_ERROR_FLAG) != 0) {
        const std::string reason = lastReason(address);
        if (reason.empty()) return false;
        throw ToolError("cannot fetch " + address + ": " + reason);
    }
    const char* const geoTiffOnly[] = {"GTiff", nullptr};
    const GDALDatasetUniquePtr dataset(GDALDataset::Open(
        name.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR, geoTiffOnly));
    if (!dataset) {
        throw ToolError(withGdalReason(address + " is not a GeoTIFF raster that GDAL reads"));
    }
    return true;
}

// The degrees of the area sorted by what becomes of their tiles.
struct FetchWork {
    std::vector<std::string> sources;
    std::vector<std::string> seaTiles;
    // Every tile that the import is not to touch: the sea's and those kept.
    std::set<std::string> leave;
    std::size_t kept = 0;
};

FetchWork fetchWork(const FetchRequest& request, const std::vector<TileSite>& tiles,
                    std::ostream& err) {
    FetchWork work;
    for (const TileSite& tile : tiles) {
        const std::string name = core::tileFileName(tile.key);
        if (directoryInPlace(request.directory, name)) {
            noteNotReplaced(NotReplaced{name, std::strerror(EISDIR)}, err);
            work.leave.insert(name);
            ++work.kept;
            continue;
        }
        if (request.overwrite == Overwrite::refuse && tileExists(request.directory, name) &&
            !emptyTile(request.directory, name)) {
            noteSkipped(name, err);
            work.leave.insert(name);
            ++work.kept;
            continue;
        }
        const std::string address =
            copernicusFileAddress(request.from, tile.latitude, tile.longitude);
        if (fileThere(address)) {
            work.sources.push_back("/vsicurl/" + address);
        } else {
            work.seaTiles.push_back(name);
            work.leave.insert(name);
        }
    }
    return work;
}

void writeSea(const FetchRequest& request, const std::vector<std::string>& names,
              ImportCounts& counts, std::ostream& err) {
    const std::vector<double> zeros(cellsPerTile, 0.0);
    const std::string bytes = FieldEncoder().encode(zeros);
    for (const std::string& name : names) {
        try {
            switch (writeTile(request.directory, name, bytes, request.overwrite)) {
                case WriteOutcome::replacedEmpty:
                    ++counts.replacedEmpty;
                    [[fallthrough]];
                case WriteOutcome::written:
                    ++counts.written;
                    ++counts.sea;
                    break;
                case WriteOutcome::skipped:
                    noteSkipped(name, err);
                    ++counts.skipped;
                    break;
            }
        } catch (const TileNotReplaced& refused) {
            noteNotReplaced(NotReplaced{name, refused.reason()}, err);
            ++counts.skipped;
        }
    }
}

}  // namespace

void runFetch(const FetchRequest& request, std::ostream& out, std::ostream& err) {
    const std::vector<TileSite> tiles = areaTiles(request.area, request.naming);
    // The folder named, not its parents: a mistyped path fails rather than grows.
    std::error_code ignored;
    std::filesystem::create_directory(request.directory, ignored);
    checkTileDirectory(request.directory);
    GDALAllRegister();
    const QuietGdalErrors quiet;
    const HttpReading reading;
    const FetchWork work = fetchWork(request, tiles, err);
    ImportCounts counts;
    if (!work.sources.empty()) {
        ImportRequest import;
        import.sources = work.sources;
        import.directory = request.directory;
        import.area = request.area;
        import.overwrite = request.overwrite;
        import.naming = request.naming;
        import.leave = work.leave;
        counts = importTiles(import, err);
    }
    writeSea(request, work.seaTiles, counts, err);
    counts.skipped += work.kept;
    summarise(counts, out);
}

}  // namespace relief

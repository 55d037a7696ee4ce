#include "tools/relief_tiles/raster_source.h"

#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal_utils.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/relief_tiles/gdal_errors.h"
#include "tools/relief_tiles/plan_limits.h"
#include "tools/relief_tiles/raw_vrt.h"
#include "tools/relief_tiles/source_file.h"
#include "tools/relief_tiles/source_transformer.h"
#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

// A source whose cells are this close to the grid's is taken as on it.
constexpr double sameSizeTolerance = 1e-6;
// A geotransform this close to the grid's, in cells, puts the source on it.
constexpr double onGridTolerance = 1e-6;
constexpr double degreeInRadians = 0.017453292519943295;
constexpr double angularUnitTolerance = 1e-12;

GDALDatasetUniquePtr openRaster(const std::string& name, const std::string& shownName) {
    refuseSpecialFile(name);
    GDALDatasetUniquePtr dataset(
        GDALDataset::Open(name.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR));
    if (dataset) return dataset;
    // GDAL's own refusal of a raw band names its class only.
    if (isRawBandRefusal(CPLGetLastErrorMsg())) throw ToolError(rawBandRefused(shownName, name));
    throw ToolError(withGdalReason("cannot open " + shownName));
}

// A name as a shell takes it back, whatever quotes and blanks it holds.
std::string shellQuoted(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A file of several rasters (NetCDF and HDF variables, for instance) opens as none: its error
// names each, as the name that import takes.
void refuseWithoutBands(GDALDataset& dataset, const std::string& path) {
    if (dataset.GetRasterCount() > 0) return;
    CSLConstList subdatasets = dataset.GetMetadata("SUBDATASETS");
    std::vector<std::string> names;
    for (int n = 1;; ++n) {
        const std::string key = "SUBDATASET_" + std::to_string(n);
        const char* name = CSLFetchNameValue(subdatasets, (key + "_NAME").c_str());
        if (name == nullptr) break;
        const char* description = CSLFetchNameValue(subdatasets, (key + "_DESC").c_str());
        std::string line = "  " + shellQuoted(name);
        if (description != nullptr) line += "  (" + std::string(description) + ")";
        names.push_back(line);
    }
    if (names.empty()) throw ToolError(path + " has no raster band");
    std::string text = path + " holds no raster of its own but " + std::to_string(names.size()) +
                       " subdatasets; import one of them by its name:";
    for (const std::string& line : names) text += "\n" + line;
    throw ToolError(text);
}

std::optional<std::array<double, 6>> geoTransformOf(GDALDataset& dataset) {
    std::array<double, 6> transform{};
    if (dataset.GetGeoTransform(transform.data()) != CE_None) return std::nullopt;
    return transform;
}

void checkFinite(const std::optional<std::array<double, 6>>& transform,
                 const std::string& shownName) {
    if (!transform) return;
    if (std::all_of(transform->begin(), transform->end(),
                    [](double term) { return std::isfinite(term); })) {
        return;
    }
    throw ToolError(shownName + ": its geotransform holds numbers that are not finite");
}

// The points that place the raster in its own system: its corners, or its control points.
std::vector<Point> placingPoints(GDALDataset& dataset,
                                 const std::optional<std::array<double, 6>>& transform) {
    std::vector<Point> points;
    if (!transform) {
        const GDAL_GCP* gcps = dataset.GetGCPs();
        for (int n = 0; n < dataset.GetGCPCount(); ++n) {
            points.push_back({gcps[n].dfGCPX, gcps[n].dfGCPY});
        }
        return points;
    }
    const auto& t = *transform;
    for (const double column : {0.0, static_cast<double>(dataset.GetRasterXSize())}) {
        for (const double line : {0.0, static_cast<double>(dataset.GetRasterYSize())}) {
            points.push_back(
                {t[0] + column * t[1] + line * t[2], t[3] + column * t[4] + line * t[5]});
        }
    }
    return points;
}

// The coordinate system that places the raster, by its geotransform or its control points.
const OGRSpatialReference& ownSystem(GDALDataset& dataset, const std::string& path) {
    const bool transformed = geoTransformOf(dataset).has_value();
    const OGRSpatialReference* own =
        transformed ? dataset.GetSpatialRef() : dataset.GetGCPSpatialRef();
    if ((!transformed && dataset.GetGCPCount() == 0) || own == nullptr || own->IsEmpty()) {
        throw ToolError(path + " is not georeferenced (no coordinate system or position)");
    }
    return *own;
}

// Files that GDAL's VRT builder can lay side by side as they are: placed by geotransforms, on one
// coordinate system, with the same bands.
void checkMosaic(std::span<const std::string> paths) {
    GDALDatasetUniquePtr first;
    for (const std::string& path : paths) {
        GDALDatasetUniquePtr dataset = openRaster(path, path);
        refuseWithoutBands(*dataset, path);
        const OGRSpatialReference& system = ownSystem(*dataset, path);
        if (!geoTransformOf(*dataset)) {
            throw ToolError(path +
                            " is placed by control points only; a mosaic's files need a "
                            "geotransform (gdalwarp gives it one)");
        }
        if (!first) {
            first = std::move(dataset);
            continue;
        }
        if (!system.IsSame(first->GetSpatialRef())) {
            throw ToolError(path + " is not on the coordinate system of " + paths.front() +
                            "; a mosaic's files need one (gdalwarp -t_srs brings them onto it)");
        }
        if (dataset->GetRasterCount() != first->GetRasterCount()) {
            throw ToolError(path + " has " + std::to_string(dataset->GetRasterCount()) +
                            " bands and " + paths.front() + " " +
                            std::to_string(first->GetRasterCount()) +
                            "; a mosaic's files need the same bands");
        }
    }
}

struct VrtOptionsDeleter {
    void operator()(GDALBuildVRTOptions* options) const { GDALBuildVRTOptionsFree(options); }
};

// The mosaic as GDAL's VRT builder makes it: later files over earlier ones where they overlap.
std::string mosaicXml(std::span<const std::string> paths) {
    checkMosaic(paths);
    std::vector<const char*> names;
    for (const std::string& path : paths) names.push_back(path.c_str());
    const std::unique_ptr<GDALBuildVRTOptions, VrtOptionsDeleter> options(
        GDALBuildVRTOptionsNew(nullptr, nullptr));
    int usageError = FALSE;
    GDALDatasetUniquePtr mosaic(GDALDataset::FromHandle(GDALBuildVRT(
        "", static_cast<int>(names.size()), nullptr, names.data(), options.get(), &usageError)));
    if (!mosaic) throw ToolError(withGdalReason("cannot make one mosaic of the sources"));
    char** xml = mosaic->GetMetadata("xml:VRT");
    if (xml == nullptr || xml[0] == nullptr) {
        throw ToolError(withGdalReason("cannot make one mosaic of the sources"));
    }
    return xml[0];
}

std::string mosaicName(std::span<const std::string> paths) {
    return "the mosaic of " + paths.front() + " and " + std::to_string(paths.size() - 1) +
           (paths.size() == 2 ? " other file" : " other files");
}

OGRSpatialReference tilesSystem(const OGRSpatialReference& own, const std::string& shownName,
                                bool& inDegreesAlready) {
    // A source in degrees keeps its own system, so that the warper sees no reprojection to do
    // and copies its cells by the geotransforms alone.
    OGRSpatialReference geographic;
    inDegreesAlready = own.IsGeographic() &&
                       std::abs(own.GetAngularUnits() - degreeInRadians) < angularUnitTolerance;
    if (inDegreesAlready) {
        geographic = own;
    } else if (geographic.CopyGeogCSFrom(&own) != OGRERR_NONE) {
        throw ToolError(
            withGdalReason(shownName + ": no geographic coordinate system for its datum"));
    }
    geographic.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return geographic;
}

std::optional<LongitudeSpan> ownLongitudes(const SourceFacts& facts) {
    if (!facts.inDegreesAlready || !facts.geoTransform) return std::nullopt;
    const auto& t = *facts.geoTransform;
    LongitudeSpan span{std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity()};
    for (const int column : {0, facts.width}) {
        for (const int line : {0, facts.height}) {
            const double longitude = t[0] + column * t[1] + line * t[2];
            span.west = std::min(span.west, longitude);
            span.east = std::max(span.east, longitude);
        }
    }
    return span;
}

bool nearWhole(double cells) {
    return std::abs(cells - std::round(cells)) < onGridTolerance;
}

bool onTheGrid(const SourceFacts& facts) {
    if (!facts.inDegreesAlready || !facts.geoTransform) return false;
    const auto& t = *facts.geoTransform;
    return t[2] == 0.0 && t[4] == 0.0 && std::abs(t[1] * cellsPerDegree - 1.0) < onGridTolerance &&
           std::abs(t[5] * cellsPerDegree + 1.0) < onGridTolerance &&
           nearWhole(t[0] * cellsPerDegree) && nearWhole(t[3] * cellsPerDegree);
}

std::string wktOf(const OGRSpatialReference& system) {
    char* text = nullptr;
    system.exportToWkt(&text);
    std::string wkt = text == nullptr ? "" : text;
    CPLFree(text);
    return wkt;
}

CellDegrees middleCellOf(GDALDataset& dataset, const OGRSpatialReference& geographic) {
    const SourceTransformer transformer(dataset, geographic);
    const double middleX = dataset.GetRasterXSize() / 2.0;
    const double middleY = dataset.GetRasterYSize() / 2.0;
    std::array<Point, 3> cell{Point{middleX, middleY}, Point{middleX + 1.0, middleY},
                              Point{middleX, middleY + 1.0}};
    transformer.toGeographic(cell);
    return CellDegrees{std::hypot(cell[1].x - cell[0].x, cell[1].y - cell[0].y),
                       std::hypot(cell[2].x - cell[0].x, cell[2].y - cell[0].y)};
}

// The size of the source's middle cell in degrees decides how it is resampled.
Resampling resamplingFor(const CellDegrees& cell) {
    const bool finer = std::max(cell.across, cell.down) < cellDegrees * (1.0 - sameSizeTolerance);
    return finer ? Resampling::average : Resampling::bilinear;
}

}  // namespace

RasterSource::RasterSource(std::span<const std::string> paths, std::optional<int> band) {
    if (paths.empty()) throw ToolError("no source given");
    auto facts = std::make_shared<SourceFacts>();
    facts->openName = paths.size() == 1 ? paths.front() : mosaicXml(paths);
    facts->shownName = paths.size() == 1 ? paths.front() : mosaicName(paths);
    dataset_ = openRaster(facts->openName, facts->shownName);
    refuseRawBands(*dataset_, facts->shownName);
    refuseWithoutBands(*dataset_, facts->shownName);
    facts->bandCount = dataset_->GetRasterCount();
    facts->band = band.value_or(1);
    if (facts->band < 1 || facts->band > facts->bandCount) {
        throw ToolError(facts->shownName + " has " + std::to_string(facts->bandCount) +
                        (facts->bandCount == 1 ? " band" : " bands") + ", not a band " +
                        std::to_string(facts->band));
    }
    const OGRSpatialReference& own = ownSystem(*dataset_, facts->shownName);
    geographic_ = tilesSystem(own, facts->shownName, facts->inDegreesAlready);
    facts->geographicWkt = wktOf(geographic_);
    facts->width = dataset_->GetRasterXSize();
    facts->height = dataset_->GetRasterYSize();
    facts->geoTransform = geoTransformOf(*dataset_);
    checkFinite(facts->geoTransform, facts->shownName);
    checkNearOrigin(facts->shownName, placingPoints(*dataset_, facts->geoTransform));
    facts->ownLongitudes = ownLongitudes(*facts);
    facts->onTheGrid = onTheGrid(*facts);
    facts->middleCell = middleCellOf(*dataset_, geographic_);
    facts->resampling = resamplingFor(facts->middleCell);
    int hasScale = FALSE;
    int hasOffset = FALSE;
    GDALRasterBand& imported = *dataset_->GetRasterBand(facts->band);
    const double scale = imported.GetScale(&hasScale);
    const double offset = imported.GetOffset(&hasOffset);
    if (hasScale) facts->scale = scale;
    if (hasOffset) facts->offset = offset;
    facts_ = std::move(facts);
}

RasterSource::RasterSource(std::shared_ptr<const SourceFacts> facts) : facts_(std::move(facts)) {
    dataset_ = openRaster(facts_->openName, facts_->shownName);
    geographic_.importFromWkt(facts_->geographicWkt.c_str());
    geographic_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
}

}  // namespace relief

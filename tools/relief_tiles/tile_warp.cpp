#include "tools/relief_tiles/tile_warp.h"

#include <gdalwarper.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "tools/relief_tiles/gdal_errors.h"
#include "tools/relief_tiles/gdal_handles.h"
#include "tools/relief_tiles/source_transformer.h"
#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

constexpr double noData = std::numeric_limits<double>::quiet_NaN();

struct WarpOptionsDeleter {
    void operator()(GDALWarpOptions* options) const { GDALDestroyWarpOptions(options); }
};

// Whether the span of tiles reaches past the longitudes of a source in degrees: there GDAL's
// warper goes round the globe to the source's other end (a grid of the whole world whose cells
// are centred on 180 degrees ends a quarter cell short of it), as GDAL's own warp does.
bool goesRound(const SourceFacts& facts, int firstLongitude, int tiles) {
    const auto& extent = facts.ownLongitudes;
    return extent && (firstLongitude < extent->west || firstLongitude + tiles > extent->east);
}

// The band types whose no-data value the warper and the copy compare alike.
bool copiedLikeTheWarper(GDALDataType type) {
    return !GDALDataTypeIsComplex(type) && type != GDT_Unknown;
}

// An in-memory raster of a row of tiles, north up as GDAL lays rasters out, on the source's
// geographic coordinates, every cell no-data until the warper fills it.
GDALDatasetUniquePtr rowRaster(const RasterSource& source, int latitude, int firstLongitude,
                               int tiles) {
    GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
    if (memory == nullptr) throw ToolError("GDAL has no in-memory raster driver");
    GDALDatasetUniquePtr raster(
        memory->Create("", cellsPerDegree * tiles, cellsPerDegree, 1, GDT_Float64, nullptr));
    if (!raster) throw ToolError(withGdalReason("cannot make a row of tiles in memory"));
    std::array<double, 6> geoTransform{
        static_cast<double>(firstLongitude), cellDegrees, 0.0, latitude + 1.0, 0.0, -cellDegrees};
    raster->SetGeoTransform(geoTransform.data());
    raster->SetSpatialRef(&source.geographic());
    GDALRasterBand* band = raster->GetRasterBand(1);
    band->SetNoDataValue(noData);
    band->Fill(noData);
    return raster;
}

std::unique_ptr<GDALWarpOptions, WarpOptionsDeleter> warpOptions(const RasterSource& source,
                                                                 GDALDataset& tile) {
    std::unique_ptr<GDALWarpOptions, WarpOptionsDeleter> options(GDALCreateWarpOptions());
    options->hSrcDS = GDALDataset::ToHandle(&source.dataset());
    options->hDstDS = GDALDataset::ToHandle(&tile);
    options->eResampleAlg =
        source.facts().resampling == Resampling::average ? GRA_Average : GRA_Bilinear;
    options->eWorkingDataType = GDT_Float64;
    // One band; the arrays belong to the options, which free them with CPLFree.
    options->nBandCount = 1;
    options->panSrcBands = static_cast<int*>(CPLMalloc(sizeof(int)));
    options->panSrcBands[0] = source.facts().band;
    options->panDstBands = static_cast<int*>(CPLMalloc(sizeof(int)));
    options->panDstBands[0] = 1;
    int hasNoData = FALSE;
    const double sourceNoData = source.band().GetNoDataValue(&hasNoData);
    if (hasNoData) {
        options->padfSrcNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double)));
        options->padfSrcNoDataReal[0] = sourceNoData;
    }
    options->padfDstNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double)));
    options->padfDstNoDataReal[0] = noData;
    options->papszWarpOptions = CSLSetNameValue(options->papszWarpOptions, "INIT_DEST", "NO_DATA");
    return options;
}

// The no-data test of the warper: a Float32 band's value compared as a float.
class NoDataTest {
  public:
    explicit NoDataTest(GDALRasterBand& band) : asFloat_(band.GetRasterDataType() == GDT_Float32) {
        int has = FALSE;
        value_ = band.GetNoDataValue(&has);
        has_ = has != FALSE;
    }
    bool operator()(double cell) const {
        if (!has_) return false;
        if (asFloat_) return static_cast<float>(cell) == static_cast<float>(value_);
        return cell == value_;
    }

  private:
    bool has_ = false;
    bool asFloat_ = false;
    double value_ = 0.0;
};

}  // namespace

WarpedTileRow::WarpedTileRow(const RasterSource& source, int latitude, int firstLongitude,
                             int tiles, GDALProgressFunc progress, void* progressArgument)
    : tiles_(tiles),
      scale_(source.facts().scale),
      offset_(source.facts().offset),
      northUp_(static_cast<std::size_t>(cellsPerTile) * tiles, noData) {
    const SourceFacts& facts = source.facts();
    if (facts.onTheGrid && !goesRound(facts, firstLongitude, tiles) &&
        copiedLikeTheWarper(source.band().GetRasterDataType())) {
        copy(source, latitude, firstLongitude);
        progress(1.0, nullptr, progressArgument);
    } else {
        warp(source, latitude, firstLongitude, progress, progressArgument);
    }
}

void WarpedTileRow::warp(const RasterSource& source, int latitude, int firstLongitude,
                         GDALProgressFunc progress, void* progressArgument) {
    const int width = cellsPerDegree * tiles_;
    GDALDatasetUniquePtr row = rowRaster(source, latitude, firstLongitude, tiles_);
    auto options = warpOptions(source, *row);
    options->pfnProgress = progress;
    options->pProgressArg = progressArgument;
    // Exact transformation of every cell: the approximation's error would move cells of a source
    // that lies on the grid already.
    // GDAL would give a geographic grid a central meridian of its own (to keep a source across
    // the antimeridian whole), and with it a reprojection of every cell even where the source
    // is on the grid's own system; it is wanted only where the span goes round the globe.
    const bool round = goesRound(source.facts(), firstLongitude, tiles_);
    std::array<const char*, 3> transformerOptions{
        round ? "INSERT_CENTER_LONG=YES" : "INSERT_CENTER_LONG=NO", wholeGlobeOfInterest, nullptr};
    const Transformer transformer(GDALCreateGenImgProjTransformer2(
        options->hSrcDS, options->hDstDS, const_cast<char**>(transformerOptions.data())));
    if (!transformer) throw ToolError(withGdalReason("cannot carry the source onto the grid"));
    options->pTransformerArg = transformer.get();
    options->pfnTransformer = GDALGenImgProjTransform;
    GDALWarpOperation operation;
    if (operation.Initialize(options.get()) != CE_None ||
        operation.ChunkAndWarpImage(0, 0, width, cellsPerDegree) != CE_None) {
        throw ToolError(withGdalReason("cannot resample the source"));
    }
    if (row->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, width, cellsPerDegree, northUp_.data(),
                                        width, cellsPerDegree, GDT_Float64, 0, 0,
                                        nullptr) != CE_None) {
        throw ToolError(withGdalReason("cannot read the resampled tiles"));
    }
}

// The source's cells that the span covers, read as they are; the rest stays without data.
void WarpedTileRow::copy(const RasterSource& source, int latitude, int firstLongitude) {
    const SourceFacts& facts = source.facts();
    const auto& t = *facts.geoTransform;
    const int width = cellsPerDegree * tiles_;
    const auto firstColumn = std::lround((firstLongitude - t[0]) * cellsPerDegree);
    const auto firstLine = std::lround((t[3] - (latitude + 1.0)) * cellsPerDegree);
    const long left = std::max(0L, firstColumn);
    const long right = std::min<long>(facts.width, firstColumn + width);
    const long top = std::max(0L, firstLine);
    const long bottom = std::min<long>(facts.height, firstLine + cellsPerDegree);
    if (left >= right || top >= bottom) return;
    const auto across = static_cast<int>(right - left);
    const auto down = static_cast<int>(bottom - top);
    // Straight into the span's rows, each line of the source at its place.
    double* first = northUp_.data() + (top - firstLine) * width + (left - firstColumn);
    if (source.band().RasterIO(GF_Read, static_cast<int>(left), static_cast<int>(top), across, down,
                               first, across, down, GDT_Float64, sizeof(double),
                               static_cast<GSpacing>(sizeof(double)) * width, nullptr) != CE_None) {
        throw ToolError(withGdalReason("cannot read the source"));
    }
    const NoDataTest withoutData(source.band());
    for (int line = 0; line < down; ++line) {
        double* cells = first + static_cast<std::ptrdiff_t>(line) * width;
        std::replace_if(cells, cells + across, withoutData, noData);
    }
}

std::vector<double> WarpedTileRow::tile(int index) const {
    // The tile's rows run from the south; GDAL's from the north.
    const auto width = static_cast<std::ptrdiff_t>(cellsPerDegree) * tiles_;
    std::vector<double> samples(cellsPerTile);
    for (int row = 0; row < cellsPerDegree; ++row) {
        const auto from = northUp_.begin() + (cellsPerDegree - 1 - row) * width +
                          static_cast<std::ptrdiff_t>(index) * cellsPerDegree;
        std::copy_n(from, cellsPerDegree,
                    samples.begin() + static_cast<std::ptrdiff_t>(cellIndex(row, 0)));
    }
    if (scale_ != 1.0 || offset_ != 0.0) {
        for (double& sample : samples) sample = sample * scale_ + offset_;
    }
    return samples;
}

}  // namespace relief

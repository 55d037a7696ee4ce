#include "tools/relief_tiles/tile_warp.h"

#include <gdalwarper.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "tools/relief_tiles/gdal_errors.h"
#include "tools/relief_tiles/gdal_handles.h"
#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

constexpr double noData = std::numeric_limits<double>::quiet_NaN();

struct WarpOptionsDeleter {
    void operator()(GDALWarpOptions* options) const { GDALDestroyWarpOptions(options); }
};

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
    options->eResampleAlg = source.resampling() == Resampling::average ? GRA_Average : GRA_Bilinear;
    options->eWorkingDataType = GDT_Float64;
    // The first band only; the arrays belong to the options, which free them with CPLFree.
    options->nBandCount = 1;
    options->panSrcBands = static_cast<int*>(CPLMalloc(sizeof(int)));
    options->panSrcBands[0] = 1;
    options->panDstBands = static_cast<int*>(CPLMalloc(sizeof(int)));
    options->panDstBands[0] = 1;
    int hasNoData = FALSE;
    const double sourceNoData = source.dataset().GetRasterBand(1)->GetNoDataValue(&hasNoData);
    if (hasNoData) {
        options->padfSrcNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double)));
        options->padfSrcNoDataReal[0] = sourceNoData;
    }
    options->padfDstNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double)));
    options->padfDstNoDataReal[0] = noData;
    options->papszWarpOptions = CSLSetNameValue(options->papszWarpOptions, "INIT_DEST", "NO_DATA");
    return options;
}

}  // namespace

WarpedTileRow::WarpedTileRow(const RasterSource& source, int latitude, int firstLongitude,
                             int tiles, GDALProgressFunc progress, void* progressArgument)
    : tiles_(tiles), northUp_(static_cast<std::size_t>(cellsPerTile) * tiles) {
    const int width = cellsPerDegree * tiles;
    GDALDatasetUniquePtr row = rowRaster(source, latitude, firstLongitude, tiles);
    auto options = warpOptions(source, *row);
    options->pfnProgress = progress;
    options->pProgressArg = progressArgument;
    // Exact transformation of every cell: the approximation's error would move cells of a source
    // that lies on the grid already.
    // GDAL would give a geographic grid a central meridian of its own (to keep a source across
    // the antimeridian whole), and with it a reprojection of every cell even where the source
    // is on the grid's own system; the tiles' longitudes run from -180 to 180 as they are.
    std::array<const char*, 2> transformerOptions{"INSERT_CENTER_LONG=NO", nullptr};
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
    return samples;
}

}  // namespace relief

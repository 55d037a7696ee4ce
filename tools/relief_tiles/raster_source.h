#pragma once

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <string>

#include "tools/relief_tiles/tile_grid.h"

namespace relief {

enum class Resampling { average, bilinear };

// The raster being imported: its first band, where it lies on its own datum's geographic
// coordinates, and how it is resampled onto the tiles' grid. Raises ToolError for a file GDAL
// cannot open or a raster that is not georeferenced.
class RasterSource {
  public:
    explicit RasterSource(const std::string& path);

    GDALDataset& dataset() const { return *dataset_; }
    // The source's geographic coordinate system, longitude first: the tiles' coordinates.
    const OGRSpatialReference& geographic() const { return geographic_; }
    const GeoBounds& bounds() const { return bounds_; }
    // Averaging where the source's cells are finer than the grid's, bilinear where coarser.
    Resampling resampling() const { return resampling_; }

  private:
    void measure();

    GDALDatasetUniquePtr dataset_;
    OGRSpatialReference geographic_;
    GeoBounds bounds_;
    Resampling resampling_ = Resampling::bilinear;
};

}  // namespace relief

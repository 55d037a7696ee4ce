#pragma once

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace relief {

enum class Resampling { average, bilinear };

// A source cell's sides in degrees: along a line of the source, and down its columns.
struct CellDegrees {
    double across = 0.0;
    double down = 0.0;
};

struct LongitudeSpan {
    double west = 0.0;
    double east = 0.0;
};

// What is known of the raster being imported once it has been opened and checked: plain values,
// which any thread may read while each opens the raster for itself.
struct SourceFacts {
    // What GDAL opens: the file's name, or the XML of the mosaic made of several files.
    std::string openName;
    // The source as messages name it.
    std::string shownName;
    int band = 1;
    int bandCount = 1;
    int width = 0;
    int height = 0;
    // Without one, the raster is placed by its ground control points.
    std::optional<std::array<double, 6>> geoTransform;
    // The tiles' coordinate system: the source's own where it is in degrees, else the geographic
    // system of its datum; longitude first.
    std::string geographicWkt;
    bool inDegreesAlready = false;
    // For a source in degrees placed by a geotransform: the longitudes of its corners, in its
    // own round (which may run past 180 or start at 0).
    std::optional<LongitudeSpan> ownLongitudes;
    // In degrees with the tiles' own cells, north up, their edges on the grid's: copied cell for
    // cell.
    bool onTheGrid = false;
    // The source's middle cell (NaN where it cannot be carried into degrees): averaging where
    // it is finer than the grid's, bilinear where coarser.
    CellDegrees middleCell;
    Resampling resampling = Resampling::bilinear;
    // The band's stored numbers become altitudes as stored * scale + offset.
    double scale = 1.0;
    double offset = 0.0;
};

// The raster being imported, opened by this thread: one file, or several as one mosaic. Raises
// ToolError for a FIFO or device, a file GDAL cannot open, a VRT that reads a file directly
// while GDAL's setting refuses it (see raw_vrt.h), a raster that is not georeferenced or whose
// geotransform is not finite, files that cannot be one mosaic, a band that is not there, or a
// file that holds only subdatasets (whose names the error lists).
class RasterSource {
  public:
    // Opens and checks the sources; BAND counts from 1, the first when not given.
    RasterSource(std::span<const std::string> paths, std::optional<int> band);
    // The same raster opened again, for a thread of its own: GDAL's datasets are not shared
    // between threads.
    explicit RasterSource(std::shared_ptr<const SourceFacts> facts);

    const SourceFacts& facts() const { return *facts_; }
    const std::shared_ptr<const SourceFacts>& sharedFacts() const { return facts_; }
    GDALDataset& dataset() const { return *dataset_; }
    GDALRasterBand& band() const { return *dataset_->GetRasterBand(facts_->band); }
    const OGRSpatialReference& geographic() const { return geographic_; }

  private:
    std::shared_ptr<const SourceFacts> facts_;
    GDALDatasetUniquePtr dataset_;
    OGRSpatialReference geographic_;
};

}  // namespace relief

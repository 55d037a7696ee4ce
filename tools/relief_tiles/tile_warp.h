#pragma once

#include <cpl_progress.h>

#include <vector>

#include "tools/relief_tiles/raster_source.h"

namespace relief {

// The source's band resampled onto a span of whole-degree tiles side by side, from the tile at
// (latitude, firstLongitude) eastwards, firstLongitude in the source's own round: one warp for
// the span, so that the warper's set-up is paid once a span, not once a tile. A source already
// on the tiles' grid is copied cell for cell, as the warper would, without it. Raises ToolError.
class WarpedTileRow {
  public:
    WarpedTileRow(const RasterSource& source, int latitude, int firstLongitude, int tiles,
                  GDALProgressFunc progress, void* progressArgument);

    // The altitudes of the tile at firstLongitude + index in the tile's sample order (the
    // southern row first, each row from west to east), the band's scale and offset applied. A
    // cell without data (the source's no-data value, or outside the source) is NaN.
    std::vector<double> tile(int index) const;

  private:
    void warp(const RasterSource& source, int latitude, int firstLongitude,
              GDALProgressFunc progress, void* progressArgument);
    void copy(const RasterSource& source, int latitude, int firstLongitude);

    int tiles_;
    double scale_;
    double offset_;
    // North up, as GDAL lays rasters out: 120 rows of 120 x tiles cells.
    std::vector<double> northUp_;
};

}  // namespace relief

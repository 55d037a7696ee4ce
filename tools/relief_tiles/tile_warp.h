#pragma once

#include <cpl_progress.h>

#include <vector>

#include "tools/relief_tiles/raster_source.h"

namespace relief {

// The source's first band resampled through GDAL's warper onto a row of whole-degree tiles side
// by side, from the tile at (latitude, firstLongitude) eastwards: one warp for the row, so that
// the warper's set-up is paid once a row, not once a tile. Raises ToolError.
class WarpedTileRow {
  public:
    WarpedTileRow(const RasterSource& source, int latitude, int firstLongitude, int tiles,
                  GDALProgressFunc progress, void* progressArgument);

    // The cells of the tile at firstLongitude + index in the tile's sample order (the southern
    // row first, each row from west to east). A cell without data (the source's no-data value,
    // or outside the source) is NaN.
    std::vector<double> tile(int index) const;

  private:
    int tiles_;
    // North up, as GDAL lays rasters out: 120 rows of 120 x tiles cells.
    std::vector<double> northUp_;
};

}  // namespace relief

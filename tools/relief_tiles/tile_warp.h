#pragma once

#include <cpl_progress.h>

#include <vector>

#include "core/tiles/tile_key.h"
#include "tools/relief_tiles/raster_source.h"

namespace relief {

// The source's first band resampled onto one tile's 120 x 120 cells through GDAL's warper, in
// the tile's sample order (the southern row first, each row from west to east). A cell without
// data (the source's no-data value, or outside the source) is NaN. Raises ToolError.
std::vector<double> warpTile(const RasterSource& source, core::TileKey key,
                             GDALProgressFunc progress, void* progressArgument);

}  // namespace relief

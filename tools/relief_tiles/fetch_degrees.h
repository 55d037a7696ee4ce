#pragma once

#include <vector>

#include "tools/relief_tiles/tile_grid.h"
#include "tools/relief_tiles/tile_naming.h"
#include "tools/relief_tiles/tile_plan.h"

namespace relief {

// The tiles that hold at least one of their cell centres inside AREA, as an import over the
// area plans them, from south to north and west to east, their longitudes taken into -180 to
// 179 (the data set's round). Raises ToolError for more tiles than the globe holds, or for
// tiles that no viewer could name with NAMING (saying which numbering would).
std::vector<TileSite> areaTiles(const GeoBounds& area, const TileNaming& naming);

}  // namespace relief

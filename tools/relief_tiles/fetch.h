#pragma once

#include <iosfwd>

#include "tools/relief_tiles/command_line.h"

namespace relief {

// relief-tiles fetch: in the request's directory (made when it is not there), the tiles of its
// area, imported as one mosaic from the data set's files read over HTTP through GDAL, the parts
// needed only; a degree without a file becomes a tile of 0. Tiles that exist are kept (all but
// empty ones, unless the request replaces them) and their files not read. The notes and the
// progress on ERR, the summary on OUT. Raises ToolError on a failure, the tiles written so far
// whole.
void runFetch(const FetchRequest& request, std::ostream& out, std::ostream& err);

}  // namespace relief

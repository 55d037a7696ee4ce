#pragma once

#include <iosfwd>

#include "tools/relief_tiles/command_line.h"
#include "tools/relief_tiles/import_workers.h"

namespace relief {

// relief-tiles import: the sources' band resampled onto every tile that holds one of their
// cell centres, written into the request's directory on the request's threads; the notes and
// the progress on ERR, the summary on OUT. Raises ToolError on a failure.
void runImport(const ImportRequest& request, std::ostream& out, std::ostream& err);

// The same without the summary: what was done, for a caller that adds to it.
ImportCounts importTiles(const ImportRequest& request, std::ostream& err);

}  // namespace relief

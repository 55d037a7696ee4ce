#pragma once

#include <iosfwd>

#include "tools/relief_tiles/command_line.h"

namespace relief {

// relief-tiles import: the source's first band resampled onto every tile it touches, written
// into the request's directory; skipped tiles and the progress on ERR, the summary on OUT.
// Raises ToolError on a failure.
void runImport(const ImportRequest& request, std::ostream& out, std::ostream& err);

}  // namespace relief

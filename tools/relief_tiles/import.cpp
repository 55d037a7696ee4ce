#include "tools/relief_tiles/import.h"

#include "tools/relief_tiles/tool_error.h"

namespace relief {

void runImport(const ImportRequest&, std::ostream&, std::ostream&) {
    throw ToolError("import: not ready");
}

}  // namespace relief

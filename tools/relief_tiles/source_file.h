#pragma once

#include <string>

namespace relief {

// Raises ToolError when PATH names a FIFO, a device or a socket: GDAL would wait on it for
// ever, or read without end. A regular file, a folder (which some formats are) and a name that
// is no file at all (a /vsi path, a subdataset's name, a mosaic's XML) are left to GDAL.
void refuseSpecialFile(const std::string& path);

}  // namespace relief

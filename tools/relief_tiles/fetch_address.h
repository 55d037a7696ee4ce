#pragma once

#include <string>
#include <string_view>

namespace relief {

// The base address of a data set laid out as the Copernicus DEM's bucket: http:// or https://
// followed by a host, and a path without a query or a fragment; bytes that an address cannot
// hold as they are come percent-encoded, and the trailing slashes go. Raises UsageError for any
// other text, so that no local file or other virtual file system of GDAL's is reached through it.
std::string checkedBaseAddress(std::string_view given);

// The GLO-90 file of the degree whose south-west corner lies at LATITUDE (-90 to 89) and
// LONGITUDE (-180 to 179), under BASE: .../Copernicus_DSM_COG_30_N46_00_E009_00_DEM/
// Copernicus_DSM_COG_30_N46_00_E009_00_DEM.tif.
std::string copernicusFileAddress(const std::string& base, int latitude, int longitude);

}  // namespace relief

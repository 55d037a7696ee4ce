#pragma once

namespace relief {

// GDAL's usual progress meter, "0...10...20 ... 100 - done.", drawn on standard error, which
// GDALTermProgress would not use. Its argument is unused; a GDALProgressFunc.
int stderrProgress(double complete, const char* message, void* unused);

}  // namespace relief

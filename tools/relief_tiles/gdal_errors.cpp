/*
 * Mutes GDAL's printed messages for a scope, first clearing the last error so that one from before
 * is not quoted in a failure's line.
 */
#include "tools/relief_tiles/gdal_errors.h"

#include <cpl_error.h>

namespace relief {

QuietGdalErrors::QuietGdalErrors() {
    CPLPushErrorHandler(CPLQuietErrorHandler);
    CPLErrorReset();
}

QuietGdalErrors::~QuietGdalErrors() {
    CPLPopErrorHandler();
}

std::string withGdalReason(std::string_view what) {
    std::string line(what);
    const std::string_view reason = CPLGetLastErrorMsg();
    if (!reason.empty()) line += std::string(": ") + std::string(reason);
    return line;
}

}  // namespace relief

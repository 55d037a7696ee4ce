/*
 * Carries points between a raster's pixels and degrees by way of one GDAL transformer, built in
 * the constructor and used in both directions. Both public methods hand their points to transform,
 * which overwrites them in place.
 */
#include "tools/relief_tiles/source_transformer.h"

#include <gdal_alg.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "tools/relief_tiles/gdal_errors.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

SourceTransformer::SourceTransformer(GDALDataset& source, const OGRSpatialReference& geographic) {
    // GDAL allocates the WKT, so it is copied into the option string before being freed.
    char* wkt = nullptr;
    geographic.exportToWkt(&wkt);
    const std::string destination = std::string("DST_SRS=") + wkt;
    CPLFree(wkt);
    // Longitudes as the systems give them: the plan brings them into one round itself.
    std::array<const char*, 4> options{destination.c_str(), "INSERT_CENTER_LONG=NO",
                                       wholeGlobeOfInterest, nullptr};
    // With no destination dataset, the destination side is plain longitude and latitude rather
    // than pixels of a grid. The option list must end in a null pointer.
    transformer_.reset(GDALCreateGenImgProjTransformer2(GDALDataset::ToHandle(&source), nullptr,
                                                        const_cast<char**>(options.data())));
    if (!transformer_) throw ToolError(withGdalReason("cannot carry the source into degrees"));
}

void SourceTransformer::toGeographic(std::span<Point> points) const {
    transform(FALSE, points);
}

void SourceTransformer::toPixels(std::span<Point> points) const {
    transform(TRUE, points);
}

void SourceTransformer::transform(int toSource, std::span<Point> points) const {
    if (points.empty()) return;
    const auto count = points.size();
    std::vector<double> x(count), y(count), z(count, 0.0);
    for (std::size_t n = 0; n < count; ++n) {
        x[n] = points[n].x;
        y[n] = points[n].y;
    }
    // Success is kept for each point, so one that fails becomes NaN while its neighbours keep
    // their results.
    std::vector<int> success(count, 0);
    GDALGenImgProjTransform(transformer_.get(), toSource, static_cast<int>(count), x.data(),
                            y.data(), z.data(), success.data());
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t n = 0; n < count; ++n) {
        points[n] = success[n] ? Point{x[n], y[n]} : Point{nan, nan};
    }
}

}  // namespace relief

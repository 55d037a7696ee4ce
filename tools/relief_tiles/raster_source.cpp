#include "tools/relief_tiles/raster_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "tools/relief_tiles/gdal_errors.h"
#include "tools/relief_tiles/gdal_handles.h"
#include "tools/relief_tiles/tool_error.h"

namespace relief {

namespace {

// Points along each edge of the source at which its outline is carried into geographic
// coordinates: a projected source's edges are curves there.
constexpr int edgeSteps = 64;
// A source whose cells are this close to the grid's is taken as on it.
constexpr double sameSizeTolerance = 1e-6;
constexpr double degreeInRadians = 0.017453292519943295;

struct PixelPoint {
    double x = 0.0;
    double y = 0.0;
};

// The source's pixel and line coordinates carried into its geographic coordinates; a point
// the projection cannot carry comes back as NaN.
std::vector<PixelPoint> toGeographic(void* transformer, std::vector<PixelPoint> points) {
    std::vector<double> x, y, z(points.size(), 0.0);
    for (const PixelPoint& p : points) {
        x.push_back(p.x);
        y.push_back(p.y);
    }
    std::vector<int> success(points.size(), 0);
    GDALGenImgProjTransform(transformer, FALSE, static_cast<int>(points.size()), x.data(), y.data(),
                            z.data(), success.data());
    for (std::size_t n = 0; n < points.size(); ++n) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        points[n] = success[n] ? PixelPoint{x[n], y[n]} : PixelPoint{nan, nan};
    }
    return points;
}

std::vector<PixelPoint> outline(int width, int height) {
    std::vector<PixelPoint> points;
    for (int step = 0; step <= edgeSteps; ++step) {
        const double t = static_cast<double>(step) / edgeSteps;
        points.push_back({t * width, 0.0});
        points.push_back({t * width, static_cast<double>(height)});
        points.push_back({0.0, t * height});
        points.push_back({static_cast<double>(width), t * height});
    }
    return points;
}

}  // namespace

RasterSource::RasterSource(const std::string& path) {
    dataset_.reset(
        GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR));
    if (!dataset_) throw ToolError(withGdalReason("cannot open " + path));
    if (dataset_->GetRasterCount() < 1) throw ToolError(path + " has no raster band");
    std::array<double, 6> geoTransform{};
    const bool transformed = dataset_->GetGeoTransform(geoTransform.data()) == CE_None;
    const OGRSpatialReference* own =
        transformed ? dataset_->GetSpatialRef() : dataset_->GetGCPSpatialRef();
    if ((!transformed && dataset_->GetGCPCount() == 0) || own == nullptr || own->IsEmpty()) {
        throw ToolError(path + " is not georeferenced (no coordinate system or position)");
    }
    // A source in degrees keeps its own system, so that the warper sees no reprojection to do
    // and copies its cells by the geotransforms alone.
    if (own->IsGeographic() && std::abs(own->GetAngularUnits() - degreeInRadians) < 1e-12) {
        geographic_ = *own;
    } else if (geographic_.CopyGeogCSFrom(own) != OGRERR_NONE) {
        throw ToolError(withGdalReason(path + ": no geographic coordinate system for its datum"));
    }
    geographic_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    measure();
    if (bounds_.empty()) throw ToolError(path + ": its position cannot be carried into degrees");
}

// The source's outline in degrees, and the size of its middle cell there.
void RasterSource::measure() {
    char* wkt = nullptr;
    geographic_.exportToWkt(&wkt);
    const std::string destination = std::string("DST_SRS=") + wkt;
    CPLFree(wkt);
    std::array<char*, 2> options{const_cast<char*>(destination.c_str()), nullptr};
    const Transformer transformer(
        GDALCreateGenImgProjTransformer2(dataset_.get(), nullptr, options.data()));
    if (!transformer) throw ToolError(withGdalReason("cannot carry the source into degrees"));

    const int width = dataset_->GetRasterXSize();
    const int height = dataset_->GetRasterYSize();
    GeoBounds bounds{
        std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (const PixelPoint& p : toGeographic(transformer.get(), outline(width, height))) {
        if (std::isnan(p.x)) continue;
        bounds = GeoBounds{std::min(bounds.south, p.y), std::min(bounds.west, p.x),
                           std::max(bounds.north, p.y), std::max(bounds.east, p.x)};
    }
    bounds_ = bounds;

    const double middleX = width / 2.0;
    const double middleY = height / 2.0;
    const std::vector<PixelPoint> cell =
        toGeographic(transformer.get(),
                     {{middleX, middleY}, {middleX + 1.0, middleY}, {middleX, middleY + 1.0}});
    const double across = std::hypot(cell[1].x - cell[0].x, cell[1].y - cell[0].y);
    const double down = std::hypot(cell[2].x - cell[0].x, cell[2].y - cell[0].y);
    const bool finer = std::max(across, down) < cellDegrees * (1.0 - sameSizeTolerance);
    resampling_ = finer ? Resampling::average : Resampling::bilinear;
}

}  // namespace relief

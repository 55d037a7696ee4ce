#pragma once

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <span>

#include "tools/relief_tiles/gdal_handles.h"

namespace relief {

// A point as pixel and line of the source, or as longitude and latitude in degrees.
struct Point {
    double x = 0.0;
    double y = 0.0;
};

// Every transformer carries a source into the geographic system of its own datum, which takes
// no choice of operation: the area that would choose one is the whole globe, given rather than
// worked out by GDAL from the source's corners, where PROJ recurses without end for some
// (a sheared polar grid with an edge on the antimeridian).
inline constexpr const char* wholeGlobeOfInterest = "AREA_OF_INTEREST=-180,-90,180,90";

// Carries points between the source's pixels and the tiles' geographic coordinates, exactly,
// point by point. A longitude comes out in whatever round the projection gives; one going in
// may be in any round for a projected source, and must lie in the source's own round for a
// source in degrees. One thread's, as the dataset it reads.
class SourceTransformer {
  public:
    SourceTransformer(GDALDataset& source, const OGRSpatialReference& geographic);

    // A point that cannot be carried comes back as NaN.
    void toGeographic(std::span<Point> points) const;
    void toPixels(std::span<Point> points) const;

  private:
    void transform(int toSource, std::span<Point> points) const;

    Transformer transformer_;
};

}  // namespace relief

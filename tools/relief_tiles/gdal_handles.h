#pragma once

#include <gdal_alg.h>

#include <memory>

namespace relief {

// GDAL's general image transformer (pixels of one raster to those of another, or to a
// coordinate system), destroyed with the function that made it.
struct TransformerDeleter {
    void operator()(void* transformer) const { GDALDestroyGenImgProjTransformer(transformer); }
};
using Transformer = std::unique_ptr<void, TransformerDeleter>;

}  // namespace relief

#pragma once

namespace core {

// R while the picture shows: whatever runs is left, and the drawing pass starts again. Raised
// by the key poll and caught by the viewer's main sequence at its restart point.
struct RestartDrawing {};

}  // namespace core

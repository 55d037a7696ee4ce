// The page's build has no giflib: a recording asked for there (FERU_RECORD, which only the
// page's scripts can set) is refused as the encoder is made, with the reason.
#include <string>

#include "host/recording/gif_encoder.h"

namespace host {

GifEncoder::GifEncoder(int screenWidth, int screenHeight)
    : screenWidth_(screenWidth), screenHeight_(screenHeight) {
    throw GifError("an animation of " + std::to_string(screenWidth_) + "x" +
                   std::to_string(screenHeight_) +
                   " cannot be recorded on the page, which is built without giflib");
}

GifEncoder::~GifEncoder() = default;

void GifEncoder::Closer::operator()(GifFileType*) const {}

void GifEncoder::add(const GifFrame&) {}

std::vector<std::uint8_t> GifEncoder::finish() {
    return {};
}

}  // namespace host

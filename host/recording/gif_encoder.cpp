/*
 * Builds an animated GIF in memory by calling giflib in the order the format demands: version,
 * screen descriptor and loop extension in the constructor, then for each frame a control
 * extension, a descriptor and its rows, and the trailer in finish. What giflib writes reaches the
 * byte vector through a callback given when the file is opened. A failed write becomes a GifError
 * with giflib's reason. finish empties the file handle, and that empty handle is how add and
 * finish know that the animation is over.
 */
#include "host/recording/gif_encoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <string>

namespace host {

namespace {

// GifErrorString gives null for a code it does not know, hence the fallback text.
GifError giflibError(const char* what, int code) {
    const char* reason = GifErrorString(code);
    return GifError(std::string(what) + ": " + (reason != nullptr ? reason : "giflib error"));
}

// giflib's output callback: UserData is the vector that the constructor gave to EGifOpen. giflib
// takes a count other than the one it asked for as a failed write, so the full size is returned.
int appendBytes(GifFileType* file, const GifByteType* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(file->UserData);
    bytes->insert(bytes->end(), data, data + size);
    return size;
}

struct ColorMapCloser {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColorMap = std::unique_ptr<ColorMapObject, ColorMapCloser>;

// The number of colours must be a power of two, such as the 2 and 256 used here: giflib gives null
// for others, and that ends in the same exception as a lack of memory.
ColorMap colorMap(std::span<const pc::Rgb> colours) {
    ColorMap map(GifMakeMapObject(static_cast<int>(colours.size()), nullptr));
    if (!map) throw GifError("no memory for a colour table");
    for (std::size_t i = 0; i < colours.size(); ++i) {
        map->Colors[i] = GifColorType{colours[i].red, colours[i].green, colours[i].blue};
    }
    return map;
}

// NETSCAPE2.0's loop count 0: the animation starts again after its last frame.
void putLoopForever(GifFileType* file) {
    static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A',
                                              'P', 'E', '2', '.', '0'};
    static const GifByteType loop[] = {1, 0, 0};
    // Both blocks belong to one extension, so a single leader and trailer enclose them; the chain
    // stops at the first call that fails.
    if (EGifPutExtensionLeader(file, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(file, sizeof application, application) != GIF_OK ||
        EGifPutExtensionBlock(file, sizeof loop, loop) != GIF_OK ||
        EGifPutExtensionTrailer(file) != GIF_OK) {
        throw giflibError("cannot write the loop extension", file->Error);
    }
}

}  // namespace

// Runs when an encoder goes without finish, or when its constructor throws once the file is open.
// Closing still writes through appendBytes, so the vector must outlive the file: bytes_ is
// declared before file_ and so is destroyed after it. The error is dropped, since a destructor has
// nobody to tell.
void GifEncoder::Closer::operator()(GifFileType* file) const {
    int error = 0;
    EGifCloseFile(file, &error);
}

GifEncoder::GifEncoder(int screenWidth, int screenHeight)
    : screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      bytes_(std::make_unique<std::vector<std::uint8_t>>()) {
    int error = 0;
    file_.reset(EGifOpen(bytes_.get(), appendBytes, &error));
    if (!file_) throw giflibError("cannot start the animation", error);
    // Must come before the screen descriptor, whose call writes the signature; the extensions need
    // GIF89a.
    EGifSetGifVersion(file_.get(), true);
    // Two black entries: the background that shows where a smaller frame leaves the screen.
    const pc::Rgb black[2]{};
    // giflib copies the table, so this one may be freed when the constructor ends.
    const ColorMap background = colorMap(black);
    if (EGifPutScreenDesc(file_.get(), screenWidth, screenHeight, 8, 0, background.get()) !=
        GIF_OK) {
        throw giflibError("cannot write the screen descriptor", file_->Error);
    }
    putLoopForever(file_.get());
}

GifEncoder::~GifEncoder() = default;

void GifEncoder::add(const GifFrame& frame) {
    if (!file_) throw GifError("the animation is already finished");
    // The signs are tested before the product, so the casts to size_t see positive numbers only:
    // 640 x 480 must come with exactly 307200 indexes.
    if (frame.width <= 0 || frame.height <= 0 || frame.width > screenWidth_ ||
        frame.height > screenHeight_ ||
        frame.indexes.size() !=
            static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height)) {
        throw GifError("a frame of " + std::to_string(frame.width) + " x " +
                       std::to_string(frame.height) + " pixels does not fit the animation");
    }
    if (frames_ == 0 && frame.palette == nullptr) {
        throw GifError("the first frame has no colours");
    }
    GraphicsControlBlock control{};
    // A frame left in place is drawn over by the next one from the same corner, which is enough
    // unless the next one is smaller.
    control.DisposalMode = frame.clearAfter ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    // GIF's delay is 16 bits of hundredths: a pause of more than 10 minutes is cut short.
    control.DelayTime = std::clamp(frame.delayCs, 0, 0xFFFF);
    // The zero left by the initialiser would make index 0 transparent, and older frames would show
    // through it.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&control, extension);
    // A control extension applies to the image that follows it, so it has to precede the
    // descriptor.
    if (EGifPutExtension(file_.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                         extension) != GIF_OK) {
        throw giflibError("cannot write a frame's delay", file_->Error);
    }
    ColorMap local;
    if (frame.palette != nullptr) local = colorMap(*frame.palette);
    // giflib keeps a copy of the last frame's own colours, and drops it without freeing it when
    // a frame comes without: freed here first, whatever comes.
    if (file_->Image.ColorMap != nullptr) {
        GifFreeMapObject(file_->Image.ColorMap);
        // Cleared so that neither the next call nor the closing of the file frees it again.
        file_->Image.ColorMap = nullptr;
    }
    if (EGifPutImageDesc(file_.get(), 0, 0, frame.width, frame.height, false, local.get()) !=
        GIF_OK) {
        throw giflibError("cannot write a frame", file_->Error);
    }
    // giflib takes the row as writable, though it only reads it.
    std::vector<GifPixelType> row(static_cast<std::size_t>(frame.width));
    for (int y = 0; y < frame.height; ++y) {
        // Row y starts at y times the width: row 2 of a 640-dot frame at index 1280.
        const auto start = frame.indexes.begin() + static_cast<std::ptrdiff_t>(y) * frame.width;
        std::copy(start, start + frame.width, row.begin());
        if (EGifPutLine(file_.get(), row.data(), frame.width) != GIF_OK) {
            throw giflibError("cannot write a frame's pixels", file_->Error);
        }
    }
    // Reached only when every row is written, so a frame that threw is not counted.
    ++frames_;
}

std::vector<std::uint8_t> GifEncoder::finish() {
    if (!file_) throw GifError("the animation is already finished");
    int error = 0;
    // EGifCloseFile writes the trailer and frees the file whatever it returns.
    const int result = EGifCloseFile(file_.release(), &error);
    if (result != GIF_OK) throw giflibError("cannot finish the animation", error);
    // Taken only after the close, which appends the trailer to these bytes.
    return std::move(*bytes_);
}

}  // namespace host

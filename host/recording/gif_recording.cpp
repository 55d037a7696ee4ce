/*
 * Turns pictures stamped with timer ticks into GIF frames, working one picture behind. add keeps
 * the latest in pending_ and hands it to write when a different one arrives at a later tick,
 * because only then is its duration known. finish writes the one still held and closes the
 * encoder.
 */
#include "host/recording/gif_recording.h"

#include <algorithm>
#include <utility>

#include "host/timer_thread.h"

namespace host {

namespace {

// The top left part of a picture that is larger than the logical screen.
IndexedPicture cropped(IndexedPicture picture) {
    if (picture.width <= recordingWidth && picture.height <= recordingHeight) return picture;
    const int width = std::min(picture.width, recordingWidth);
    const int height = std::min(picture.height, recordingHeight);
    std::vector<std::uint8_t> indexes;
    indexes.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Steps by the old full width while copying the smaller one: in an 800-dot picture row 1
        // starts at 800, and 640 indexes are taken. So picture.width may change only after the
        // loop.
        const auto row = picture.indexes.begin() + static_cast<std::ptrdiff_t>(y) * picture.width;
        indexes.insert(indexes.end(), row, row + width);
    }
    picture.width = width;
    picture.height = height;
    picture.indexes = std::move(indexes);
    return picture;
}

}  // namespace

std::int64_t centisecondsOfTick(std::uint64_t tick) {
    return std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::centi>>(
               timeOfTick(tick))
        .count();
}

GifRecording::GifRecording() : encoder_(recordingWidth, recordingHeight) {}

void GifRecording::add(IndexedPicture picture, std::uint64_t tick) {
    picture = cropped(std::move(picture));
    if (pending_) {
        // pendingTick_ stays as it is, so the held picture's time goes on growing.
        if (*pending_ == picture) return;
        if (tick <= pendingTick_) {
            pending_ = std::move(picture);
            return;
        }
        // Subtracts the two rounded times instead of rounding the difference, so errors do not add
        // up: times of 5.4, 10.9 and 16.4 become 5, 10 and 16, giving delays of 5 and 6.
        write(static_cast<int>(centisecondsOfTick(tick) - centisecondsOfTick(pendingTick_)),
              &picture);
    }
    pending_ = std::move(picture);
    pendingTick_ = tick;
}

std::vector<std::uint8_t> GifRecording::finish(std::optional<std::uint64_t> endTick) {
    if (pending_) {
        const int delay =
            endTick && *endTick > pendingTick_
                ? static_cast<int>(centisecondsOfTick(*endTick) - centisecondsOfTick(pendingTick_))
                : lastFrameHoldCs;
        write(delay, nullptr);
    }
    return encoder_.finish();
}

// Needs pending_ to be set; add replaces it only after this returns.
void GifRecording::write(int delayCs, const IndexedPicture* next) {
    const IndexedPicture& picture = *pending_;
    const bool newColours = !lastPalette_ || *lastPalette_ != picture.palette;
    GifFrame frame{picture.width,   picture.height,
                   picture.indexes, newColours ? &picture.palette : nullptr,
                   delayCs,         false};
    // Either dimension is enough: when 640 x 400 follows 360 x 480, the lowest 80 rows would
    // otherwise stay visible.
    frame.clearAfter =
        next != nullptr && (next->width < picture.width || next->height < picture.height);
    encoder_.add(frame);
    lastPalette_ = picture.palette;
}

}  // namespace host

#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "host/recording/gif_encoder.h"
#include "host/recording/indexed_picture.h"

namespace host {

// The logical screen of every recording: the widest picture the programs show (the text
// screen, 640 dots) by the tallest (the 360 × 480 mode). Each frame lies at its top left
// corner; the part of a larger mode beyond it is cut off.
constexpr int recordingWidth = 640;
constexpr int recordingHeight = 480;

// How long the last picture stays before the animation starts again, when the recording ends
// with the program rather than at its time limit: long enough to be seen.
constexpr int lastFrameHoldCs = 300;

// The hundredths of a second from the first tick to tick n of the system timer, rounded down.
std::int64_t centisecondsOfTick(std::uint64_t tick);

// The pictures of a run, each stamped with the tick of the system timer at which it was seen,
// as a GIF. A picture is written once the next one shows how long it stayed: its delay is the
// time between the two ticks. A picture equal to the last is no frame; one seen at the same
// tick as the last takes its place, the latest kept. A frame carries a colour table of its own
// only when its colours differ from those of the frame before.
class GifRecording {
  public:
    GifRecording();

    void add(IndexedPicture picture, std::uint64_t tick);
    // The last picture stays until the tick given (the time limit), or lastFrameHoldCs.
    std::vector<std::uint8_t> finish(std::optional<std::uint64_t> endTick);

    // The frames seen so far, the one not yet written included.
    int frames() const { return encoder_.frames() + (pending_ ? 1 : 0); }

  private:
    void write(int delayCs, const IndexedPicture* next);

    GifEncoder encoder_;
    std::optional<IndexedPicture> pending_;
    std::uint64_t pendingTick_ = 0;
    std::optional<GifPalette> lastPalette_;
};

}  // namespace host

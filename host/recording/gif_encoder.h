#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "pc/vga/dac_output.h"

struct GifFileType;

namespace host {

// An animation that giflib could not encode; the message says why.
class GifError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using GifPalette = std::array<pc::Rgb, 256>;

// One picture of the animation: width × height palette indexes, row after row, shown for
// delayCs hundredths of a second. A frame without a palette takes the last one given.
struct GifFrame {
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> indexes;
    const GifPalette* palette = nullptr;
    int delayCs = 0;
    // The frame's area goes back to the background before the next frame, which leaves part
    // of it uncovered.
    bool clearAfter = false;
};

// An animated GIF89a, built in memory through giflib: a logical screen of a fixed size, black
// behind the frames, each frame at its top left corner, looping for ever.
class GifEncoder {
  public:
    GifEncoder(int screenWidth, int screenHeight);
    ~GifEncoder();
    GifEncoder(const GifEncoder&) = delete;
    GifEncoder& operator=(const GifEncoder&) = delete;

    // Throws GifError for a frame larger than the screen, of the wrong pixel count, or the
    // first one without a palette.
    void add(const GifFrame& frame);
    // The whole file; no frame may be added after it.
    std::vector<std::uint8_t> finish();

    int frames() const { return frames_; }

  private:
    struct Closer {
        void operator()(GifFileType* file) const;
    };

    int screenWidth_;
    int screenHeight_;
    int frames_ = 0;
    // giflib writes through a callback that appends here; the pointer stays where it is.
    std::unique_ptr<std::vector<std::uint8_t>> bytes_;
    std::unique_ptr<GifFileType, Closer> file_;
};

}  // namespace host

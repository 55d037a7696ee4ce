#pragma once

#include <cstdio>

namespace relief {

// GDAL's usual progress meter, "0...10...20 ... 100 - done.", drawn on a stream of its own
// (standard error, which GDALTermProgress would not use), one meter for the whole import. A
// meter that is not shown draws nothing.
class ProgressMeter {
  public:
    enum class Shown { yes, no };

    ProgressMeter(std::FILE* stream, Shown shown) : stream_(stream), shown_(shown == Shown::yes) {}

    // Draws the ticks up to COMPLETE (0 to 1); never goes back.
    void advance(double complete);
    // Ends a line that the meter has begun and not finished, so that a message starts on a line
    // of its own; the meter goes on, on the next line, if it is advanced again.
    void breakLine();

  private:
    std::FILE* stream_;
    bool shown_;
    // The ticks drawn so far, -1 before the first.
    int drawn_ = -1;
    bool lineOpen_ = false;
};

}  // namespace relief

#include "tools/relief_tiles/progress_meter.h"

#include <cmath>

namespace relief {

namespace {

// A dot every 2.5 %, the tens written out.
constexpr int ticks = 40;
constexpr int ticksPerTen = 4;
constexpr int percentPerTen = 10;

}  // namespace

void ProgressMeter::advance(double complete) {
    if (!shown_ || drawn_ > ticks) return;
    const int reached = static_cast<int>(std::floor(complete * ticks + 1e-9));
    while (drawn_ < reached && drawn_ < ticks) {
        ++drawn_;
        lineOpen_ = true;
        if (drawn_ % ticksPerTen == 0) {
            std::fprintf(stream_, "%d", drawn_ / ticksPerTen * percentPerTen);
        } else {
            std::fputc('.', stream_);
        }
    }
    if (drawn_ == ticks && reached >= ticks) {
        std::fputs(" - done.\n", stream_);
        drawn_ = ticks + 1;
        lineOpen_ = false;
    }
    std::fflush(stream_);
}

void ProgressMeter::breakLine() {
    if (!lineOpen_) return;
    std::fputc('\n', stream_);
    std::fflush(stream_);
    lineOpen_ = false;
}

}  // namespace relief

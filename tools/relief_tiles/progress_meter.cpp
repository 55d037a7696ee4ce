#include "tools/relief_tiles/progress_meter.h"

#include <cmath>
#include <cstdio>

namespace relief {

namespace {

// A dot every 2.5 %, the tens written out.
constexpr int ticks = 40;
constexpr int ticksPerTen = 4;
constexpr int percentPerTen = 10;

}  // namespace

int stderrProgress(double complete, const char*, void*) {
    // The ticks drawn so far: one meter for the whole run, as GDAL's own keeps.
    static int drawn = -1;
    const int reached = static_cast<int>(std::floor(complete * ticks + 1e-9));
    // Back at nothing done: a new run starts a new meter.
    if (reached == 0 && drawn > 0) drawn = -1;
    while (drawn < reached && drawn < ticks) {
        ++drawn;
        if (drawn % ticksPerTen == 0) {
            std::fprintf(stderr, "%d", drawn / ticksPerTen * percentPerTen);
        } else {
            std::fputc('.', stderr);
        }
    }
    if (drawn == ticks && reached >= ticks) {
        std::fputs(" - done.\n", stderr);
        drawn = ticks + 1;
    }
    std::fflush(stderr);
    return 1;  // go on
}

}  // namespace relief

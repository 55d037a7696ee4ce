// The page's frozen wall clock, as libfaketime gives one natively and under the same setting:
// with FAKETIME="YYYY-MM-DD hh:mm:ss" (local time) the C library's wall clock
// (web/frozen_clock.js) stands still there, so that a link or a test repeats a run's gradients;
// the monotonic clock keeps running.

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

extern "C" EMSCRIPTEN_KEEPALIVE double feruFrozenClockMs() {
    // Read once, by whichever thread asks first: the setting does not change during a run.
    static const double frozen = [] {
        const char* value = std::getenv("FAKETIME");
        std::tm local{};
        char end = 0;
        if (value == nullptr ||
            std::sscanf(value, "%4d-%2d-%2d %2d:%2d:%2d%c", &local.tm_year, &local.tm_mon,
                        &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &end) != 6) {
            return -1.0;
        }
        local.tm_year -= 1900;
        local.tm_mon -= 1;
        local.tm_isdst = -1;
        const std::time_t seconds = std::mktime(&local);
        return seconds < 0 ? -1.0 : static_cast<double>(seconds) * 1000.0;
    }();
    return frozen;
}

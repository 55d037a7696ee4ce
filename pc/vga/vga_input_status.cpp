#include "pc/vga/vga_input_status.h"

namespace pc {

namespace {

using std::chrono::nanoseconds;

// The display timing that the status port reflects: a line of 31.78 µs (the 25.175 MHz clock,
// 800 dots), of which 25.42 µs are visible, and 449 lines a frame, about 70 frames a second:
// 400 visible lines, then the blanking with the vertical retrace 12 lines into it. Reads are
// only ever polled, so a clock is enough; nothing is scheduled.
constexpr nanoseconds linePeriod{31778};
constexpr nanoseconds visiblePartOfLine{25422};
constexpr std::int64_t linesPerFrame = 449;
constexpr std::int64_t visibleLines = 400;
constexpr std::int64_t retraceFirstLine = visibleLines + 12;
constexpr std::int64_t retraceLines = 2;
constexpr nanoseconds framePeriod = linePeriod * linesPerFrame;
constexpr nanoseconds retraceOffset = linePeriod * retraceFirstLine;

constexpr std::uint8_t blankBit = 0x01;
constexpr std::uint8_t retraceBit = 0x08;
constexpr std::uint8_t bit7 = 0x80;

// Times count from power on; every function takes and gives such a time.
nanoseconds frameStart(nanoseconds t) {
    return t - t % framePeriod;
}
nanoseconds lineStart(nanoseconds t) {
    return t - t % linePeriod;
}
std::int64_t lineOfFrame(nanoseconds t) {
    return (t % framePeriod) / linePeriod;
}

bool inRetrace(nanoseconds t) {
    const std::int64_t line = lineOfFrame(t);
    return line >= retraceFirstLine && line < retraceFirstLine + retraceLines;
}

// The first retrace that begins after t.
nanoseconds nextRetraceStart(nanoseconds t) {
    const nanoseconds start = frameStart(t) + retraceOffset;
    return start > t ? start : start + framePeriod;
}

bool blank(nanoseconds t) {
    return lineOfFrame(t) >= visibleLines || t % linePeriod >= visiblePartOfLine;
}

// The first moment from t on at which bit 0 has the given value.
nanoseconds firstWithBlank(nanoseconds t, bool value) {
    if (blank(t) == value) return t;
    if (value) return lineStart(t) + visiblePartOfLine;
    // In the blanking: the next visible line begins the next line, or the next frame.
    if (lineOfFrame(t) + 1 < visibleLines) return lineStart(t) + linePeriod;
    return frameStart(t) + framePeriod;
}

}  // namespace

InputStatus::InputStatus(StatusBit7 statusBit7, const Clock& clock)
    : statusBit7_(statusBit7), clock_(clock), poweredOn_(clock.now()) {}

std::uint8_t InputStatus::read() {
    const nanoseconds now = clock_.now() - poweredOn_;
    bool retrace = inRetrace(now);
    bool blanked = blank(now);
    // Each bit on its own shows what the beam did since the previous read: a retrace that
    // began, and bit 0's other value than last time if the beam gave it at any moment. During
    // the retrace itself the beam is blanked, and bit 0 says so.
    if (readBefore_ && !retrace) {
        retrace = nextRetraceStart(lastRead_) <= now;
        const bool changed = firstWithBlank(lastRead_ + nanoseconds(1), !reportedBlank_) <= now;
        blanked = changed ? !reportedBlank_ : reportedBlank_;
    }
    readBefore_ = true;
    lastRead_ = now;
    reportedBlank_ = blanked;

    std::uint8_t status = 0;
    if (blanked) status |= blankBit;
    if (retrace) status |= retraceBit;
    if (statusBit7_ == StatusBit7::followsVerticalSync && !retrace) status |= bit7;
    return status;
}

}  // namespace pc

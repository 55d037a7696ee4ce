#include "pc/vga/vga_input_status.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/pc/fake_clock.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// The VGA's 70 Hz timing: lines of 31.778 µs, 25.422 µs of them visible; 449 lines a frame,
// 400 of them visible; the vertical retrace on lines 412 and 413.
constexpr nanoseconds line{31778};
constexpr nanoseconds frame = 449 * line;
constexpr nanoseconds retraceIntoFrame = 412 * line;
constexpr nanoseconds longestVisibleStretch{25422};
constexpr nanoseconds longestBlankStretch = 49 * line + (line - longestVisibleStretch);

constexpr std::uint8_t blankBit = 0x01;
constexpr std::uint8_t retraceBit = 0x08;
constexpr std::uint8_t bit7 = 0x80;

struct Reading {
    nanoseconds time;
    std::uint8_t status = 0;
};

// The port read by a processor that the host lets run after each gap in turn, from just
// after power on until the given time.
std::vector<Reading> readPort(pc::StatusBit7 statusBit7, const std::vector<nanoseconds>& gaps,
                              nanoseconds until) {
    pctest::FakeClock clock;
    pc::InputStatus status(statusBit7, clock);
    std::vector<Reading> readings;
    nanoseconds time = 3us;
    for (std::size_t n = 0; time < until; ++n) {
        clock.set(time);
        readings.push_back({time, status.read()});
        time += gaps[n % gaps.size()];
    }
    return readings;
}

// Gaps between a tenth of a microsecond and the given length, from a fixed seed.
std::vector<nanoseconds> irregularGaps(nanoseconds longest) {
    std::mt19937_64 generator(1982);
    std::uniform_int_distribution<std::int64_t> length(100, longest.count());
    std::vector<nanoseconds> gaps(10007);
    for (nanoseconds& gap : gaps) gap = nanoseconds(length(generator));
    return gaps;
}

struct ScheduleCase {
    std::string name;
    std::vector<nanoseconds> gaps;
};

std::vector<ScheduleCase> schedules() {
    return {
        {"a read every microsecond", {1us}},
        {"a read every line", {line}},
        {"a read every retrace's length", {2 * line}},
        {"a read every 4 ms", {4ms}},
        {"a read every 10 ms", {10ms}},
        {"a read a nanosecond short of every frame", {frame - 1ns}},
        {"a read every frame", {frame}},
        {"a read every 40 ms", {40ms}},
        {"mostly quick reads, held off for 100 ms now and then", {1us, 1us, 2us, 100ms, 1us}},
        {"irregular reads up to 2 frames apart", irregularGaps(2 * frame)},
    };
}

// A retrace that begins between two reads is seen by the second, however long the host held
// the processor off in between: the reading that follows the start of each frame's retrace
// shows it.
TEST(VgaInputStatus, EveryFramesRetraceIsSeenByTheReadThatFollowsItsStart) {
    constexpr int frames = 40;
    for (const ScheduleCase& schedule : schedules()) {
        const std::vector<Reading> readings =
            readPort(pc::StatusBit7::unused, schedule.gaps, (frames + 4) * frame);
        std::size_t next = 0;
        for (int k = 0; k < frames; ++k) {
            const nanoseconds start = k * frame + retraceIntoFrame;
            while (readings[next].time < start) ++next;
            EXPECT_TRUE(readings[next].status & retraceBit)
                << schedule.name << ": frame " << k << " at reading " << next;
        }
    }
}

// Polling code that counts a retrace each time bit 3 comes on counts every frame once,
// neither losing one nor counting one twice, as long as it reads at least three times a
// frame; reading more rarely it may merge frames, but never counts more than there were.
TEST(VgaInputStatus, PollingCountsEachFrameOnce) {
    constexpr int frames = 40;
    for (const ScheduleCase& schedule : schedules()) {
        const std::vector<Reading> readings =
            readPort(pc::StatusBit7::unused, schedule.gaps, frames * frame);
        int counted = 0;
        bool before = false;
        for (const Reading& reading : readings) {
            const bool retrace = reading.status & retraceBit;
            if (retrace && !before) ++counted;
            before = retrace;
        }
        // The retraces that began up to the last reading.
        const int begun = static_cast<int>((readings.back().time - retraceIntoFrame) / frame) + 1;
        nanoseconds longestGap{0};
        for (const nanoseconds gap : schedule.gaps) longestGap = std::max(longestGap, gap);
        if (longestGap <= frame / 3) {
            EXPECT_EQ(counted, begun) << schedule.name;
        } else {
            EXPECT_LE(counted, begun) << schedule.name;
            EXPECT_GE(counted, 1) << schedule.name;
        }
    }
}

// A loop that waits for bit 0 to take a value ends at most one read after the beam has
// given it, however far apart the reads are, so that neither wait can hang. Read often
// enough, bit 0 follows the beam: 400 visible lines a frame.
TEST(VgaInputStatus, EveryChangeOfDisplayEnableIsSeen) {
    const std::vector<nanoseconds> gaps = {100ns, 1us, 10us, line - 1ns, line, 1ms, 20ms};
    for (const nanoseconds gap : gaps) {
        pctest::FakeClock clock;
        pc::InputStatus status(pc::StatusBit7::unused, clock);
        nanoseconds time{0};
        const auto read = [&] {
            time += gap;
            clock.set(time);
            return status.read();
        };
        const auto readsAllowed = [&](nanoseconds longestStretch) {
            return (longestStretch + gap - 1ns) / gap + 1;
        };
        bool blank = read() & blankBit;
        int visibleLines = 0;
        while (time < 3 * frame) {
            const bool awaited = !blank;
            const std::int64_t allowed =
                readsAllowed(awaited ? longestVisibleStretch : longestBlankStretch);
            std::int64_t reads = 0;
            do {
                ++reads;
                blank = read() & blankBit;
            } while (blank != awaited && reads <= allowed);
            ASSERT_EQ(blank, awaited) << "reads every " << gap.count() << " ns";
            if (!blank) ++visibleLines;
        }
        if (gap <= 1us) {
            EXPECT_EQ(visibleLines, 3 * 400) << "reads every " << gap.count() << " ns";
        }
    }
}

// Read as the beam goes, bit 3 is only ever on with bit 0, as the retrace lies in the vertical
// blanking. A Hercules card's bit 7 is the retrace's opposite, however far apart the reads
// are; the MDA's and the VGA's stays at 0.
TEST(VgaInputStatus, RetraceComesWithBlankingAndDrivesAHerculesBit7) {
    struct Case {
        pc::StatusBit7 statusBit7;
        bool followsRetrace;
    };
    const Case cases[] = {
        {pc::StatusBit7::followsVerticalSync, true},
        {pc::StatusBit7::stuck, false},
        {pc::StatusBit7::unused, false},
    };
    for (const Case& c : cases) {
        const auto model = static_cast<int>(c.statusBit7);
        for (const Reading& reading : readPort(c.statusBit7, {1us}, 3 * frame)) {
            if (reading.status & retraceBit) {
                EXPECT_TRUE(reading.status & blankBit) << "at " << reading.time.count();
            }
        }
        for (const Reading& reading : readPort(c.statusBit7, {5us, 300us, 20ms}, 5 * frame)) {
            const bool expectedBit7 = c.followsRetrace && !(reading.status & retraceBit);
            EXPECT_EQ((reading.status & bit7) != 0, expectedBit7)
                << "model " << model << " at " << reading.time.count();
        }
    }
}

}  // namespace

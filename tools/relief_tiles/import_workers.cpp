/*
 * Forms spans of tiles and runs them on a pool of threads. Each thread takes the next span number
 * from a shared counter, warps the whole span, then encodes and writes the tiles marked to write,
 * until the numbers run out or the stop flag is up. Counts and progress have a slot per thread and
 * need no lock; the first failure and the number of finished threads are guarded by one each. The
 * calling thread meanwhile feeds the meter, and joins the threads before it adds up their counts
 * or raises the failure.
 */
#include "tools/relief_tiles/import_workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "core/tiles/tile_file_name.h"
#include "tools/relief_tiles/gdal_errors.h"
#include "tools/relief_tiles/tile_fields.h"
#include "tools/relief_tiles/tile_warp.h"

namespace relief {

namespace {

// Tiles in a span at most: 14,400 cells each, kept in memory by each thread while it works.
constexpr std::size_t resampledSpanTiles = 16;
constexpr std::size_t copiedSpanTiles = 64;
// The altitude of a cell without data: the viewer has no such value, and 0 is what it reads
// for a tile that is missing altogether.
constexpr double altitudeWithoutData = 0.0;
// More threads than this would only share the same cores, each holding a span of cells.
constexpr std::size_t mostThreads = 256;
// How often the meter is brought up to date while the threads work.
constexpr auto meterInterval = std::chrono::milliseconds(100);

// How far one thread has got in its span, as the warper tells it.
struct SpanProgress {
    std::atomic<double> fraction{0.0};
    std::atomic<std::size_t> tiles{0};
};

int warpProgress(double complete, const char*, void* progress) {
    static_cast<SpanProgress*>(progress)->fraction.store(complete, std::memory_order_relaxed);
    // GDAL goes on while this returns TRUE; FALSE would cancel the warp.
    return TRUE;
}

// No data becomes the altitude 0, counted.
void fillWithoutData(std::vector<double>& samples, ImportCounts& counts) {
    for (double& sample : samples) {
        if (!std::isnan(sample)) continue;
        sample = altitudeWithoutData;
        ++counts.withoutData;
    }
}

void count(WriteOutcome outcome, const std::string& name, ImportCounts& counts) {
    switch (outcome) {
        case WriteOutcome::written:
            ++counts.written;
            break;
        case WriteOutcome::replacedEmpty:
            ++counts.written;
            ++counts.replacedEmpty;
            break;
        case WriteOutcome::skipped:
            ++counts.skipped;
            counts.madeMeanwhile.push_back(name);
            break;
    }
}

// One run of a job: the spans handed out one at a time to the threads, what each has counted,
// and the first failure.
class JobRun {
  public:
    // The vectors get their full size here and must not be resized: atomics cannot be moved, and
    // each worker holds references to its own slots.
    JobRun(const ImportJob& job, unsigned threads)
        : job_(job), progress_(threads), counts_(threads) {}

    // An exception that left a thread's function would end the process, so it is kept for
    // outcome() to raise. The thread counts as finished either way, or watch() would wait for
    // ever.
    void work(unsigned worker) {
        try {
            workOn(worker);
        } catch (...) {
            const std::lock_guard lock(failureMutex_);
            if (!failure_) failure_ = std::current_exception();
            stop_.store(true);
        }
        {
            const std::lock_guard lock(finishedMutex_);
            ++finished_;
        }
        finishedChanged_.notify_all();
    }

    // Brings the meter up to date until every thread has finished.
    void watch(const std::function<void(double)>& progress) {
        std::size_t total = 0;
        // Tiles to leave count too, since a span's fraction covers all of its tiles.
        for (const TileSpan& span : job_.spans) total += span.tiles.size();
        std::unique_lock lock(finishedMutex_);
        while (!finishedChanged_.wait_for(lock, meterInterval,
                                          [&] { return finished_ == progress_.size(); })) {
            // With 64 tiles in all, 16 done and one thread halfway through a span of 16, the meter
            // gets (16 + 0.5 x 16) / 64 = 0.375.
            double done = static_cast<double>(tilesDone_.load(std::memory_order_relaxed));
            for (const SpanProgress& span : progress_) {
                done += span.fraction.load(std::memory_order_relaxed) *
                        static_cast<double>(span.tiles.load(std::memory_order_relaxed));
            }
            progress(std::min(1.0, done / static_cast<double>(total)));
        }
    }

    // The threads' counts together, or the first failure raised.
    ImportCounts outcome() {
        // To be called once the threads are joined, as the failure and the counts are read without
        // a lock.
        if (failure_) std::rethrow_exception(failure_);
        ImportCounts all;
        for (const ImportCounts& counts : counts_) {
            all.written += counts.written;
            all.replacedEmpty += counts.replacedEmpty;
            all.skipped += counts.skipped;
            all.clamped += counts.clamped;
            all.withoutData += counts.withoutData;
            all.madeMeanwhile.insert(all.madeMeanwhile.end(), counts.madeMeanwhile.begin(),
                                     counts.madeMeanwhile.end());
            all.notReplaced.insert(all.notReplaced.end(), counts.notReplaced.begin(),
                                   counts.notReplaced.end());
        }
        // Which thread meets which tile varies from run to run; sorted, the notes come in the same
        // order whatever the schedule.
        std::sort(all.madeMeanwhile.begin(), all.madeMeanwhile.end());
        std::sort(all.notReplaced.begin(), all.notReplaced.end());
        return all;
    }

  private:
    void workOn(unsigned worker) {
        // GDAL keeps its error handlers and last error a thread each.
        const QuietGdalErrors quiet;
        std::optional<RasterSource> source;
        FieldEncoder encoder;
        ImportCounts& counts = counts_[worker];
        SpanProgress& progress = progress_[worker];
        while (!stop_.load()) {
            const std::size_t next = nextSpan_.fetch_add(1);
            if (next >= job_.spans.size()) break;
            const TileSpan& span = job_.spans[next];
            // Opened only with a span in hand, then kept for the thread's later spans.
            if (!source) source.emplace(job_.source);
            progress.fraction.store(0.0, std::memory_order_relaxed);
            progress.tiles.store(span.tiles.size(), std::memory_order_relaxed);
            const WarpedTileRow row(*source, span.latitude, span.firstLongitude,
                                    static_cast<int>(span.tiles.size()), warpProgress, &progress);
            for (std::size_t n = 0; n < span.tiles.size(); ++n) {
                if (span.tiles[n].task == TileTask::write) {
                    writeOne(row.tile(static_cast<int>(n)), span.tiles[n].key, encoder, counts);
                }
            }
            // Cleared before the span is added to the tiles done: the other order would invite the
            // meter to count the span twice, where this one makes it dip for a moment.
            progress.tiles.store(0, std::memory_order_relaxed);
            tilesDone_.fetch_add(span.tiles.size(), std::memory_order_relaxed);
        }
        counts.clamped = encoder.clamped();
    }

    void writeOne(std::vector<double> samples, core::TileKey key, FieldEncoder& encoder,
                  ImportCounts& counts) const {
        // Runs before it is known whether the tile will be written, so the empty cells of a tile
        // then skipped are counted as well.
        fillWithoutData(samples, counts);
        const std::string name = core::tileFileName(key);
        // A name that cannot be replaced costs only this tile; any other exception goes up to
        // work() and stops the job.
        try {
            count(writeTile(job_.directory, name, encoder.encode(samples), job_.overwrite), name,
                  counts);
        } catch (const TileNotReplaced& refused) {
            ++counts.skipped;
            counts.notReplaced.push_back(NotReplaced{name, refused.reason()});
        }
    }

    const ImportJob& job_;
    std::vector<SpanProgress> progress_;
    std::vector<ImportCounts> counts_;
    std::atomic<std::size_t> nextSpan_{0};
    std::atomic<std::size_t> tilesDone_{0};
    std::atomic<bool> stop_{false};
    std::mutex failureMutex_;
    std::exception_ptr failure_;
    std::mutex finishedMutex_;
    std::condition_variable finishedChanged_;
    std::size_t finished_ = 0;
};

}  // namespace

std::vector<TileSpan> spansOf(const std::vector<TileSite>& tiles, std::size_t most) {
    std::vector<TileSpan> spans;
    for (const TileSite& tile : tiles) {
        // Example with MOST 2: longitudes 5, 6, 7 and 9 of one latitude give the spans 5-6, 7 and
        // 9, the first cut by its size and the second by the gap.
        const bool follows =
            !spans.empty() && spans.back().latitude == tile.latitude &&
            spans.back().firstLongitude + static_cast<int>(spans.back().tiles.size()) ==
                tile.longitude &&
            spans.back().tiles.size() < most;
        if (!follows) spans.push_back(TileSpan{tile.latitude, tile.longitude, {}});
        spans.back().tiles.push_back(SpanTile{tile.key, TileTask::write});
    }
    return spans;
}

std::size_t spanTiles(const SourceFacts& source) {
    return source.onTheGrid ? copiedSpanTiles : resampledSpanTiles;
}

ImportCounts runImportJob(const ImportJob& job, const std::function<void(double)>& progress) {
    // No more threads than spans: 8 asked for with 3 spans gives 3. The inner clamp keeps the
    // upper bound at 1 or more even without spans, since a clamp whose bounds cross is undefined.
    const auto threads = static_cast<unsigned>(std::clamp<std::size_t>(
        job.threads, 1, std::clamp<std::size_t>(job.spans.size(), 1, mostThreads)));
    JobRun run(job, threads);
    {
        // The end of this block joins the threads, also when the meter's callback throws; RUN is
        // declared outside it so as to outlive them.
        std::vector<std::jthread> workers;
        for (unsigned worker = 0; worker < threads; ++worker) {
            workers.emplace_back([&run, worker] { run.work(worker); });
        }
        run.watch(progress);
    }
    ImportCounts counts = run.outcome();
    progress(1.0);
    return counts;
}

unsigned availableProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // The affinity mask may allow fewer processors than the machine has. Where the call fails the
    // library's figure serves, which is 0 when it is unknown.
    if (::sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace relief

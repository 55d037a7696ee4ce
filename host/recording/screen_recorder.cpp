/*
 * Samples the machine's screen on a thread of its own and writes the result as a GIF file. The
 * constructor takes the first picture and then starts the thread; endSequenceBegins adds the last
 * one from the program's thread, under the same lock. write joins the sampling thread first and
 * then uses the shared state without locking. A failure while sampling is kept in failure_ and
 * thrown by write.
 */
#include "host/recording/screen_recorder.h"

#include <exception>
#include <utility>

#include "host/printable_text.h"
#include "host/snapshot/replaced_files.h"
#include "host/snapshot/snapshot.h"
#include "host/timer_thread.h"
#include "pc/vga/vga.h"

namespace host {

namespace {

// The first tick at or after the limit.
std::uint64_t tickOfLimit(std::chrono::seconds limit) {
    // The floating-point result is only an estimate; the two loops move it to the exact tick by
    // timeOfTick.
    std::uint64_t tick = static_cast<std::uint64_t>(
        static_cast<double>(limit.count()) * static_cast<double>(timerInputHz) / timerDivisor);
    while (tick > 0 && timeOfTick(tick - 1) >= limit) --tick;
    while (timeOfTick(tick) < limit) ++tick;
    return tick;
}

}  // namespace

ScreenRecorder::ScreenRecorder(const pc::Machine& machine, std::string path,
                               std::chrono::seconds limit)
    : machine_(machine),
      path_(std::move(path)),
      lastTick_(tickOfLimit(limit)),
      start_(std::chrono::steady_clock::now()) {
    sample(0);
    thread_ = std::thread([this] { sampleUntilStopped(); });
}

ScreenRecorder::~ScreenRecorder() {
    stop();
}

void ScreenRecorder::stop() {
    {
        // Set under the lock, so that the sampler cannot miss the wake-up between testing the flag
        // and going to sleep.
        std::lock_guard lock(lock_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

std::uint64_t ScreenRecorder::tickNow() const {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    // Rounding may put the estimate too high; stepping back keeps a picture from being stamped
    // with a time still to come.
    std::uint64_t tick =
        static_cast<std::uint64_t>(std::chrono::duration<double>(elapsed).count() *
                                   static_cast<double>(timerInputHz) / timerDivisor);
    while (tick > 0 && start_ + timeOfTick(tick) > std::chrono::steady_clock::now()) --tick;
    return tick;
}

bool ScreenRecorder::sample(std::uint64_t tick) {
    if (ended_ || failure_) return false;
    if (tick >= lastTick_) {
        // The limit's own tick, not the later one that may have noticed it, so the last picture
        // ends at the limit.
        endTick_ = lastTick_;
        ended_ = true;
        return false;
    }
    // Read before the capture: a change made during it leaves the counter ahead of lastChanges_,
    // and the next tick looks again.
    const std::uint64_t changes = machine_.vga().changes();
    if (tick > 0 && changes == lastChanges_) return true;
    lastChanges_ = changes;
    try {
        if (auto picture = indexedPicture(captureScreen(machine_))) {
            recording_.add(std::move(*picture), tick);
        }
    } catch (const std::exception& error) {
        // Kept, not passed on: an exception leaving the sampling thread would end the process.
        failure_ = error.what();
        return false;
    }
    return true;
}

void ScreenRecorder::sampleUntilStopped() {
    std::unique_lock lock(lock_);
    for (std::uint64_t tick = 1;; ++tick) {
        // Each deadline is counted from start_, so delays do not add up, and after a slow capture
        // the overdue ticks follow at once. The lock is free only during the wait.
        if (wake_.wait_until(lock, start_ + timeOfTick(tick), [this] { return stopping_; })) {
            return;
        }
        if (!sample(tick)) return;
    }
}

void ScreenRecorder::endSequenceBegins() {
    std::lock_guard lock(lock_);
    const std::uint64_t tick = tickNow();
    // The end sequence's picture is taken whether or not the counter moved, and is the last.
    lastChanges_ = ~machine_.vga().changes();
    // endTick_ stays empty here, so the last picture gets the fixed hold time.
    if (sample(tick)) ended_ = true;
}

void ScreenRecorder::write() {
    stop();
    if (written_) return;
    written_ = true;
    // The program ended without an end sequence and before the limit: take a last look, with the
    // complement forcing the counters to differ.
    if (!ended_ && !failure_) {
        lastChanges_ = ~machine_.vga().changes();
        sample(tickNow());
    }
    if (failure_) throw RecordingError("cannot write " + printable(path_) + ": " + *failure_);
    try {
        const std::vector<std::uint8_t> gif = recording_.finish(endTick_);
        // Only a view of the bytes, so gif must live until replaceFiles returns.
        const FileContents file{
            path_, std::string_view(reinterpret_cast<const char*>(gif.data()), gif.size())};
        replaceFiles({&file, 1});
    } catch (const GifError& error) {
        throw RecordingError("cannot write " + printable(path_) + ": " + error.what());
    } catch (const FileWriteError& error) {
        throw RecordingError(error.what());
    }
}

}  // namespace host

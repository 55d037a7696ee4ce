#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/recording/gif_recording.h"
#include "pc/machine.h"

namespace host {

// A recording that could not be made or written; the message names the file and the reason.
class RecordingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// With FERU_RECORD: the run as an animated GIF. The screen is taken as the snapshot takes it
// (captureScreen) when the recorder starts, then at each tick of the system timer's schedule
// whenever the VGA's change counter has moved since the last look, and once more when the end
// sequence begins; the recording stops there or at its time limit, whichever comes first, and
// the program goes on. The picture is stamped with the tick, the machine's own measure of
// time, so that the delays are the timer's whatever the host's load. It samples on a thread
// of its own, which only reads the machine, so that scanning and compressing never hold up
// the timer's interrupts.
class ScreenRecorder {
  public:
    ScreenRecorder(const pc::Machine& machine, std::string path, std::chrono::seconds limit);
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;
    ~ScreenRecorder();

    // On the program's thread as its end sequence begins: the last picture.
    void endSequenceBegins();
    // Stops the recording, if it runs still, and writes the file whole or not at all. Throws
    // RecordingError; a second call does nothing.
    void write();

  private:
    void sampleUntilStopped();
    // The tick of the timer's schedule that the host's clock has reached.
    std::uint64_t tickNow() const;
    // Under the lock: takes the screen if it changed; false once the recording has stopped.
    bool sample(std::uint64_t tick);
    void stop();

    const pc::Machine& machine_;
    std::string path_;
    std::uint64_t lastTick_;
    std::chrono::steady_clock::time_point start_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool written_ = false;
    // The end of the recording: the limit's tick when it was reached, or the end sequence.
    std::optional<std::uint64_t> endTick_;
    bool ended_ = false;
    std::uint64_t lastChanges_ = 0;
    std::optional<std::string> failure_;
    GifRecording recording_;
    std::thread thread_;
};

}  // namespace host

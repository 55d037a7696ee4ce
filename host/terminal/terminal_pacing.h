#pragma once

#include <chrono>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// How frames are paced: by the terminal's answers to status requests, which come back only once
// the terminal has taken in everything sent before them (over ssh, once the bytes have crossed
// the line), or, where it never answers, by the local queue alone.
enum class PacingMode {
    // The answer to the query sent at the start has not come yet; no frame goes meanwhile.
    probing,
    // Each frame ends with a status request, and the next goes once its answer has come.
    answered,
    // No answer came in time: a frame every period, once the local queue has drained, as a
    // terminal that never answers allows.
    unanswered,
};

// Whether the local queue to the terminal (the pseudo-terminal's, or the serial line's) is empty.
enum class LocalQueue { drained, waiting };

// Which of the changed cells a frame held: none (none had changed, or only palette entries),
// all of them, or some, leaving the rest for the frames after it.
enum class FrameCells { none, all, some };

// Whether a status request follows a frame's bytes.
enum class StatusRequest { follows, none };

// The status request, which every VT100-like terminal answers with CSI 0 n once it has taken in
// everything before it.
inline constexpr std::string_view statusRequestBytes = "\x1b[5n";

// A frame as it goes to the terminal: one synchronized update (DEC private mode 2026, which
// terminals that lack it ignore), so that the terminal shows it whole, then the status request
// (CSI 5 n) whose answer says that it has arrived.
std::string pacedFrame(std::string_view changes, StatusRequest request);

// Decides when the terminal host sends its next frame, and how many bytes of cells it may
// hold, from what the line has been seen to carry: at most one frame is in flight, the next
// waits for the answer to the last, and leaves the line idle for a while after it, so that the
// frames take no more than linkShare of the throughput measured, and a key typed meanwhile has
// its effect sent at once, without idle time until it has gone out whole (the frames after the
// first no more often than minimumFramePeriodMs). A frame holds as many bytes as the line
// carries in frameTransferTargetMs. Driven by the caller's clock.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds minimumFramePeriodMs{33};
    static constexpr std::chrono::milliseconds probePatienceMs{500};
    // A frame's answer is waited for at least this long, and four times as long as it is
    // expected to take; then the terminal counts as one that does not answer.
    static constexpr std::chrono::milliseconds answerPatienceMs{1000};
    static constexpr int answerPatienceFactor = 4;
    static constexpr std::chrono::milliseconds frameTransferTargetMs{100};
    static constexpr std::chrono::milliseconds keyReactionMs{10};
    // After a key, frames follow each other without the idle time until one holds changed cells
    // and every one of them (the key's effect has gone out whole), or for this long at most. A
    // frame of palette entries alone does not end it: the program may not have acted yet.
    static constexpr std::chrono::milliseconds keyUrgencyMs{1000};
    static constexpr double linkShare = 0.5;
    // Before the throughput is known, and never less than this, whatever it is.
    static constexpr std::size_t firstFrameBudgetBytes = 64 * 1024;
    static constexpr std::size_t leastFrameBudgetBytes = 4 * 1024;
    static constexpr std::size_t unlimitedBytes = std::numeric_limits<std::size_t>::max();

    // The status request of the query at the start was sent at that time.
    explicit FramePacer(Clock::time_point queried);

    PacingMode mode() const { return mode_; }
    // The status requests whose answers have not come.
    int answersAwaited() const { return outstanding_; }
    // Whether a frame may go now; ends the waits for answers that have run out.
    bool frameDue(Clock::time_point now, LocalQueue queue);
    // When frameDue may next say yes, unless an answer or a key comes first.
    Clock::time_point nextCheck() const;
    StatusRequest statusRequest() const;
    // How many bytes of cells the next frame may hold.
    std::size_t frameBudgetBytes() const;
    // A frame of that many bytes (all of them, the status request included) has been written;
    // none when nothing had changed.
    void frameSent(std::size_t bytes, Clock::time_point now, FrameCells cells = FrameCells::none);
    // An answer to a status request has come.
    void answered(Clock::time_point now);
    // A key has been typed: the next frame goes as soon as the program has had time to act on
    // it and the line is free, and so do the frames after it that its effect needs.
    void keyTyped(Clock::time_point now);
    // The terminal was given back and has been taken over again: answers asked for before may
    // never come (the shell may have read them), and the whole screen is to be drawn at once.
    void restart(Clock::time_point now);

    // What the line has been seen to carry, in bytes a second; none before the first frame's
    // answer.
    std::optional<double> bytesPerSecond() const;
    // The shortest round trip seen: the line's latency, the time of a request with no bytes
    // before it.
    std::optional<Clock::duration> roundTripFloor() const { return roundTripFloor_; }

  private:
    void expireWaits(Clock::time_point now);
    void measure(Clock::time_point now);
    Clock::duration answerPatience(std::size_t bytes) const;
    // When the next frame may go for a key typed.
    Clock::time_point urgentFrameAt() const;

    PacingMode mode_ = PacingMode::probing;
    bool everAnswered_ = false;
    // Status requests without their answers, and what has been sent since there were none.
    int outstanding_ = 1;
    Clock::time_point outstandingSince_;
    std::size_t outstandingBytes_ = 0;
    bool measuringProbe_ = true;
    Clock::time_point answerDeadline_;
    Clock::time_point nextFrame_;
    std::optional<Clock::time_point> keyAt_;
    Clock::time_point lastFrame_;
    std::optional<Clock::duration> roundTripFloor_;
    // Averages of the frames' bytes and of the time the line took to carry them (each round
    // trip less the floor), whose ratio is the throughput.
    double averageBytes_ = 0;
    double averageTransferSeconds_ = 0;
    bool measured_ = false;
};

}  // namespace host

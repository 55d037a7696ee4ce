#include "host/terminal/terminal_pacing.h"

#include <algorithm>

namespace host {

namespace {

constexpr std::string_view synchronizedUpdateStart = "\x1b[?2026h";
constexpr std::string_view synchronizedUpdateEnd = "\x1b[?2026l";
// The weight of each new frame in the averages.
constexpr double averageWeight = 0.25;
// A local terminal takes a frame in next to no time; below this, time is the clock's noise.
constexpr double leastTransferSeconds = 0.001;

double seconds(FramePacer::Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

}  // namespace

std::string pacedFrame(std::string_view changes, StatusRequest request) {
    std::string bytes;
    bytes.reserve(changes.size() + synchronizedUpdateStart.size() + synchronizedUpdateEnd.size() +
                  statusRequestBytes.size());
    bytes += synchronizedUpdateStart;
    bytes += changes;
    bytes += synchronizedUpdateEnd;
    if (request == StatusRequest::follows) bytes += statusRequestBytes;
    return bytes;
}

FramePacer::FramePacer(Clock::time_point queried)
    : outstandingSince_(queried), answerDeadline_(queried + probePatienceMs), nextFrame_(queried) {}

bool FramePacer::frameDue(Clock::time_point now, LocalQueue queue) {
    expireWaits(now);
    switch (mode_) {
        case PacingMode::probing:
            return false;
        case PacingMode::answered:
            if (outstanding_ > 0) return false;
            return now >= nextFrame_ || (keyAt_ && now >= urgentFrameAt());
        case PacingMode::unanswered:
            if (now < nextFrame_) return false;
            if (queue == LocalQueue::waiting) {
                nextFrame_ = now + minimumFramePeriodMs;
                return false;
            }
            return true;
    }
    return false;
}

FramePacer::Clock::time_point FramePacer::nextCheck() const {
    switch (mode_) {
        case PacingMode::probing:
            return answerDeadline_;
        case PacingMode::answered:
            if (outstanding_ > 0) return answerDeadline_;
            return keyAt_ ? std::min(nextFrame_, urgentFrameAt()) : nextFrame_;
        case PacingMode::unanswered:
            return nextFrame_;
    }
    return nextFrame_;
}

StatusRequest FramePacer::statusRequest() const {
    // A terminal that has answered once is asked on, so that it is heard again when it answers
    // after a wait that ran out.
    const bool asks =
        mode_ == PacingMode::answered || (mode_ == PacingMode::unanswered && everAnswered_);
    return asks ? StatusRequest::follows : StatusRequest::none;
}

std::size_t FramePacer::frameBudgetBytes() const {
    const std::optional<double> throughput = bytesPerSecond();
    if (!throughput) {
        // Without answers the local queue sets the pace, a whole frame at a time.
        return mode_ == PacingMode::unanswered ? unlimitedBytes : firstFrameBudgetBytes;
    }
    const double bytes = *throughput * seconds(frameTransferTargetMs);
    if (bytes >= static_cast<double>(unlimitedBytes)) return unlimitedBytes;
    return std::max(leastFrameBudgetBytes, static_cast<std::size_t>(bytes));
}

void FramePacer::frameSent(std::size_t bytes, Clock::time_point now, FrameCells cells) {
    if (keyAt_ && now >= *keyAt_ + keyReactionMs &&
        (cells == FrameCells::all || now >= *keyAt_ + keyUrgencyMs)) {
        keyAt_.reset();
    }
    lastFrame_ = now;
    nextFrame_ = now + minimumFramePeriodMs;
    if (bytes == 0 || statusRequest() == StatusRequest::none) return;
    if (outstanding_ == 0) {
        outstandingSince_ = now;
        outstandingBytes_ = 0;
        measuringProbe_ = false;
    }
    ++outstanding_;
    outstandingBytes_ += bytes;
    answerDeadline_ = now + answerPatience(outstandingBytes_);
}

void FramePacer::answered(Clock::time_point now) {
    everAnswered_ = true;
    // An answer to a request from before a restart, whose frame counts no more.
    if (outstanding_ == 0) return;
    if (--outstanding_ > 0) return;
    measure(now);
    mode_ = PacingMode::answered;
}

void FramePacer::keyTyped(Clock::time_point now) {
    if (!keyAt_) keyAt_ = now;
}

void FramePacer::restart(Clock::time_point now) {
    outstanding_ = 0;
    keyAt_.reset();
    nextFrame_ = now;
    // An answer to the query at the start may be lost with the others: a terminal not yet
    // heard is taken for one that does not answer.
    mode_ = everAnswered_ ? PacingMode::answered : PacingMode::unanswered;
}

std::optional<double> FramePacer::bytesPerSecond() const {
    if (!measured_) return std::nullopt;
    return averageBytes_ / std::max(averageTransferSeconds_, leastTransferSeconds);
}

void FramePacer::expireWaits(Clock::time_point now) {
    if (outstanding_ == 0 || now < answerDeadline_) return;
    if (mode_ != PacingMode::unanswered) nextFrame_ = now;
    mode_ = PacingMode::unanswered;
}

void FramePacer::measure(Clock::time_point now) {
    const Clock::duration roundTrip = now - outstandingSince_;
    if (!roundTripFloor_ || roundTrip < *roundTripFloor_) roundTripFloor_ = roundTrip;
    if (measuringProbe_) {
        // The query at the start carries next to nothing: its round trip is the line's latency,
        // and the first frame may go at once.
        measuringProbe_ = false;
        nextFrame_ = now;
        return;
    }
    const double bytes = static_cast<double>(outstandingBytes_);
    const double transfer = std::max(seconds(roundTrip - *roundTripFloor_), 0.0);
    if (measured_) {
        averageBytes_ += averageWeight * (bytes - averageBytes_);
        averageTransferSeconds_ += averageWeight * (transfer - averageTransferSeconds_);
    } else {
        averageBytes_ = bytes;
        averageTransferSeconds_ = transfer;
        measured_ = true;
    }
    // The line is left idle after a frame long enough for the frames to take no more than
    // their share of it.
    const auto shareOfLine = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(seconds(roundTrip) / linkShare));
    nextFrame_ = outstandingSince_ + std::max<Clock::duration>(minimumFramePeriodMs, shareOfLine);
}

FramePacer::Clock::time_point FramePacer::urgentFrameAt() const {
    const Clock::time_point reacted = *keyAt_ + keyReactionMs;
    // The first frame once the program has had time to act; those after it, while its effect
    // has not gone out whole, no more often than the shortest period.
    return lastFrame_ < reacted ? reacted : lastFrame_ + minimumFramePeriodMs;
}

FramePacer::Clock::duration FramePacer::answerPatience(std::size_t bytes) const {
    double expected = roundTripFloor_ ? seconds(*roundTripFloor_) : 0.0;
    if (const std::optional<double> throughput = bytesPerSecond()) {
        expected += static_cast<double>(bytes) / *throughput;
    }
    const auto patience = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(answerPatienceFactor * expected));
    return std::max<Clock::duration>(answerPatienceMs, patience);
}

}  // namespace host

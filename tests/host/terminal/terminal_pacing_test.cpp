#include "host/terminal/terminal_pacing.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using host::FramePacer;
using host::LocalQueue;
using host::PacingMode;
using host::StatusRequest;
using namespace std::chrono_literals;

// A pacer on a clock of the test's own, counted in milliseconds from the query at the start.
class Pacing : public testing::Test {
  protected:
    FramePacer::Clock::time_point at(std::chrono::milliseconds ms) const { return start + ms; }
    bool dueAt(std::chrono::milliseconds ms, LocalQueue queue = LocalQueue::drained) {
        return pacer.frameDue(at(ms), queue);
    }
    // The query's answer after 10 ms: the line's latency.
    void answerTheQuery() { pacer.answered(at(10ms)); }

    const FramePacer::Clock::time_point start = FramePacer::Clock::time_point{} + 1h;
    FramePacer pacer{start};
};

TEST_F(Pacing, NoFrameBeforeTheQueryIsAnsweredThenOneAtOnce) {
    EXPECT_FALSE(dueAt(5ms));
    EXPECT_EQ(pacer.mode(), PacingMode::probing);
    answerTheQuery();
    EXPECT_EQ(pacer.mode(), PacingMode::answered);
    EXPECT_EQ(pacer.roundTripFloor(), 10ms);
    EXPECT_TRUE(dueAt(10ms));
    EXPECT_EQ(pacer.statusRequest(), StatusRequest::follows);
    // Before any frame has been measured, a frame may hold a cautious amount.
    EXPECT_EQ(pacer.frameBudgetBytes(), FramePacer::firstFrameBudgetBytes);
}

TEST_F(Pacing, EachFrameWaitsForTheAnswerToTheLast) {
    answerTheQuery();
    pacer.frameSent(1000, at(10ms));
    // However long the answer takes within its patience, no second frame goes meanwhile.
    EXPECT_FALSE(dueAt(50ms));
    EXPECT_FALSE(dueAt(900ms));
    EXPECT_EQ(pacer.nextCheck(), at(1010ms));
    pacer.answered(at(950ms));
    // A round trip of 940 ms: the line left idle as long again.
    EXPECT_FALSE(dueAt(1889ms));
    EXPECT_TRUE(dueAt(1890ms));
}

TEST_F(Pacing, ThroughputFromTheBytesAndRoundTrips) {
    EXPECT_FALSE(pacer.bytesPerSecond());
    answerTheQuery();
    // 100 000 bytes in 400 ms beyond the latency: 250 000 bytes a second (2 Mbit/s).
    pacer.frameSent(100'000, at(10ms));
    pacer.answered(at(420ms));
    ASSERT_TRUE(pacer.bytesPerSecond());
    EXPECT_NEAR(*pacer.bytesPerSecond(), 250'000, 1);
    EXPECT_NEAR(static_cast<double>(pacer.frameBudgetBytes()), 25'000, 1);
    // Half the line's time is left to the rest: the next frame two round trips after this one.
    EXPECT_FALSE(dueAt(829ms));
    EXPECT_TRUE(dueAt(830ms));
    // A frame half as large in half the time: the same line.
    pacer.frameSent(50'000, at(830ms));
    pacer.answered(at(1040ms));
    EXPECT_NEAR(*pacer.bytesPerSecond(), 250'000, 1);
    // A fast terminal's frames: never fewer bytes than the least budget, and never more often
    // than the shortest period.
    pacer.frameSent(10, at(1460ms));
    pacer.answered(at(1470ms));
    EXPECT_GE(pacer.frameBudgetBytes(), FramePacer::leastFrameBudgetBytes);
    EXPECT_FALSE(dueAt(1492ms));
    EXPECT_TRUE(dueAt(1493ms));
}

TEST_F(Pacing, KeyTypedWhileTheLineIsIdleSendsItsFrameOnceTheProgramHasActed) {
    answerTheQuery();
    pacer.frameSent(100'000, at(10ms));
    // Typed while the frame is in flight: its frame goes with the answer.
    pacer.keyTyped(at(100ms));
    pacer.answered(at(420ms));
    EXPECT_TRUE(dueAt(420ms));
    pacer.frameSent(100'000, at(420ms), host::FrameCells::all);
    pacer.answered(at(830ms));
    // Typed in the idle time after it: the frame goes after the program's reaction time.
    pacer.keyTyped(at(900ms));
    EXPECT_EQ(pacer.nextCheck(), at(900ms) + FramePacer::keyReactionMs);
    EXPECT_FALSE(dueAt(905ms));
    EXPECT_TRUE(dueAt(910ms));
    pacer.frameSent(1000, at(910ms), host::FrameCells::all);
    pacer.answered(at(920ms));
    EXPECT_FALSE(dueAt(930ms));
}

TEST_F(Pacing, FramesWithoutCellsLeaveTheKeyUrgent) {
    answerTheQuery();
    pacer.frameSent(100'000, at(10ms));
    pacer.answered(at(420ms));
    // A frame of nothing just before the key does not hold back the key's first frame.
    pacer.frameSent(0, at(498ms));
    pacer.keyTyped(at(500ms));
    EXPECT_TRUE(dueAt(510ms));
    // The program has not acted yet: a frame of palette changes alone, then one of nothing.
    pacer.frameSent(4000, at(510ms), host::FrameCells::none);
    pacer.answered(at(530ms));
    EXPECT_FALSE(dueAt(542ms));
    EXPECT_TRUE(dueAt(543ms));
    pacer.frameSent(0, at(543ms));
    // Frames of nothing do not follow each other faster than the shortest period.
    EXPECT_EQ(pacer.nextCheck(), at(576ms));
    EXPECT_FALSE(dueAt(575ms));
    // The effect in cells, whole: idle time again after it.
    pacer.frameSent(4000, at(576ms), host::FrameCells::all);
    pacer.answered(at(626ms));
    EXPECT_FALSE(dueAt(675ms));
    EXPECT_TRUE(dueAt(676ms));
}

TEST_F(Pacing, AKeysEffectTooLargeForOneFrameGoesWithoutIdleTime) {
    answerTheQuery();
    pacer.frameSent(100'000, at(10ms));
    pacer.answered(at(420ms));
    pacer.keyTyped(at(500ms));
    // Frames that leave cells for later follow at each answer, for as long as the urgency lasts.
    pacer.frameSent(25'000, at(510ms), host::FrameCells::some);
    pacer.answered(at(620ms));
    EXPECT_TRUE(dueAt(620ms));
    pacer.frameSent(25'000, at(620ms), host::FrameCells::some);
    pacer.answered(at(730ms));
    EXPECT_TRUE(dueAt(730ms));
    // The rest of the effect in a whole frame: idle time again after it.
    pacer.frameSent(10'000, at(730ms), host::FrameCells::all);
    pacer.answered(at(780ms));
    EXPECT_FALSE(dueAt(800ms));
    // A picture that never fits a frame: the urgency ends all the same.
    pacer.keyTyped(at(2000ms));
    pacer.frameSent(25'000, at(2010ms), host::FrameCells::some);
    pacer.answered(at(2120ms));
    EXPECT_TRUE(dueAt(2120ms));
    pacer.frameSent(25'000, at(3010ms), host::FrameCells::some);
    pacer.answered(at(3120ms));
    EXPECT_FALSE(dueAt(3120ms));
}

TEST_F(Pacing, WithoutAnswersFramesFollowThePeriodAndTheLocalQueue) {
    EXPECT_FALSE(dueAt(499ms));
    EXPECT_TRUE(dueAt(500ms));
    EXPECT_EQ(pacer.mode(), PacingMode::unanswered);
    // A terminal never heard is asked nothing, and a frame goes whole.
    EXPECT_EQ(pacer.statusRequest(), StatusRequest::none);
    EXPECT_EQ(pacer.frameBudgetBytes(), FramePacer::unlimitedBytes);
    pacer.frameSent(100'000, at(500ms));
    EXPECT_FALSE(dueAt(532ms));
    EXPECT_FALSE(dueAt(533ms, LocalQueue::waiting));
    EXPECT_EQ(pacer.nextCheck(), at(566ms));
    EXPECT_TRUE(dueAt(566ms));
    // The query's answer after all: paced by answers from then on.
    pacer.answered(at(600ms));
    EXPECT_EQ(pacer.mode(), PacingMode::answered);
    EXPECT_TRUE(dueAt(600ms));
}

TEST_F(Pacing, AnOverdueAnswerEndsTheWaitAndLateAnswersResumeThePacing) {
    answerTheQuery();
    pacer.frameSent(1000, at(10ms));
    EXPECT_FALSE(dueAt(1009ms));
    EXPECT_TRUE(dueAt(1010ms));
    EXPECT_EQ(pacer.mode(), PacingMode::unanswered);
    // A terminal heard before is still asked, so that its answers are heard when they come.
    EXPECT_EQ(pacer.statusRequest(), StatusRequest::follows);
    pacer.frameSent(1000, at(1010ms));
    pacer.answered(at(1100ms));
    EXPECT_EQ(pacer.mode(), PacingMode::unanswered);
    pacer.answered(at(1110ms));
    EXPECT_EQ(pacer.mode(), PacingMode::answered);
}

TEST_F(Pacing, RestartForgetsTheAnswersAskedBefore) {
    answerTheQuery();
    pacer.frameSent(1000, at(10ms));
    pacer.restart(at(100ms));
    EXPECT_TRUE(dueAt(100ms));
    // An answer to a request from before the stop counts for nothing.
    pacer.answered(at(120ms));
    EXPECT_TRUE(dueAt(120ms));
}

TEST(PacedFrame, OneSynchronizedUpdateThenTheStatusRequest) {
    EXPECT_EQ(host::pacedFrame("abc", StatusRequest::follows), "\x1b[?2026habc\x1b[?2026l\x1b[5n");
    EXPECT_EQ(host::pacedFrame("abc", StatusRequest::none), "\x1b[?2026habc\x1b[?2026l");
}

}  // namespace

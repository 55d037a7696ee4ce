/*
 * Checks when host::FrameDemand asks for another frame. The tests report a finished frame through
 * presented(), which gives the object the inputs to compare against, and then ask due() about the
 * same or changed inputs with the window shown or hidden. A hidden window gets false throughout,
 * whatever else has changed. repaint() makes a frame due without any change in the inputs, and the
 * next presented() uses that request up.
 */
#include "host/frame_demand.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using host::FrameBlink;
using host::FrameDemand;
using host::FrameInputs;
using host::WindowVisibility;

// The baseline frame. Its size differs from the 1024 and 768 that the cases below move to, so each
// of those moves is a real change.
constexpr FrameInputs presentedInputs{7, pc::BlinkPhase::shown, 1280, 960};
constexpr WindowVisibility shown = WindowVisibility::shown;
constexpr WindowVisibility hidden = WindowVisibility::hidden;

TEST(FrameDemand, TheFirstLookPresentsUnlessTheWindowIsHidden) {
    const FrameDemand demand;
    EXPECT_TRUE(demand.due(presentedInputs, shown));
    EXPECT_FALSE(demand.due(presentedInputs, hidden));
}

// After a frame, the next is due only when something it was made of has moved.
TEST(FrameDemand, AFrameIsDueWhenWhatItShowsHasMoved) {
    struct Case {
        const char* what;
        FrameBlink blink;
        std::function<void(FrameInputs&)> move;
        // The answer expected while the window is shown; hidden, every case must give false.
        bool due;
    };
    const std::vector<Case> cases{
        {"nothing", FrameBlink::steady, [](FrameInputs&) {}, false},
        {"nothing, on a blinking picture", FrameBlink::blinking, [](FrameInputs&) {}, false},
        {"the count of changes", FrameBlink::steady, [](FrameInputs& i) { ++i.changes; }, true},
        {"the output's width", FrameBlink::steady, [](FrameInputs& i) { i.outputWidth = 1024; },
         true},
        {"the output's height", FrameBlink::steady, [](FrameInputs& i) { i.outputHeight = 768; },
         true},
        {"the phase, on a blinking picture", FrameBlink::blinking,
         [](FrameInputs& i) { i.phase = pc::BlinkPhase::hidden; }, true},
        {"the phase, on a steady picture", FrameBlink::steady,
         [](FrameInputs& i) { i.phase = pc::BlinkPhase::hidden; }, false}};
    for (const Case& c : cases) {
        // A new object for each case, so that no case inherits the frame or the blink of the one
        // before.
        FrameDemand demand;
        demand.presented(presentedInputs, c.blink);
        FrameInputs now = presentedInputs;
        c.move(now);
        EXPECT_EQ(demand.due(now, shown), c.due) << c.what;
        EXPECT_FALSE(demand.due(now, hidden)) << c.what << ", hidden";
    }
}

// A repaint that the window system asks for is due once; while the window is hidden it waits
// for the window to be shown again.
TEST(FrameDemand, ARepaintWaitsForTheWindowToBeShown) {
    FrameDemand demand;
    demand.presented(presentedInputs, FrameBlink::steady);
    demand.repaint();
    // Asking while hidden must not use the request up: the same request still has to be found by
    // the shown checks below.
    EXPECT_FALSE(demand.due(presentedInputs, hidden));
    EXPECT_FALSE(demand.repaintWanted(hidden));
    EXPECT_TRUE(demand.repaintWanted(shown));
    EXPECT_TRUE(demand.due(presentedInputs, shown));
    // Presenting with unchanged inputs leaves the request as the only thing that could make a
    // frame due, so the two checks after it show that it was cleared.
    demand.presented(presentedInputs, FrameBlink::steady);
    EXPECT_FALSE(demand.repaintWanted(shown));
    EXPECT_FALSE(demand.due(presentedInputs, shown));
}

}  // namespace

/*
 * Runs the viewer on an emulated PC and checks how its start ends: by the exit status, by the text
 * left on row 1 and by what reached a recording display. The adapter detection is handed in as a
 * callable, so a test picks the class the viewer sees without changing the machine. ViewerStart
 * owns the machine and the services built on it, and turns a program exit into a plain number to
 * compare.
 */
#include "core/flow/viewer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "core/flow/viewer_profile.h"
#include "core/tiles/tile_reader.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "recording_display.h"

namespace core {
namespace {

constexpr std::int16_t mdaClass = 1;
constexpr std::int16_t egaClass = 4;
constexpr std::int16_t mcgaClass = 5;
constexpr std::int16_t vgaClass = 6;

// The viewer's start on a machine at the command prompt, up to the point where it ends or
// would begin to read tiles. A tail without ".30S" stops it before any tile is opened.
class ViewerStart : public ::testing::Test {
  protected:
    explicit ViewerStart() {
        pc::MachineOptions options;
        options.dos.commandTail = " NO-TILE-NAME";
        machine_ = std::make_unique<pc::Machine>(options);
        console_ = std::make_unique<console::Console>(*machine_);
        tiles_ = std::make_unique<TileReader>(machine_->dos());
    }

    int exitStatusOf(const ViewerProfile& profile, AdapterDetection detectAdapter) {
        try {
            runViewer(profile, ViewerServices{.console = *console_,
                                              .display = display_,
                                              .tiles = *tiles_,
                                              .detectAdapter = std::move(detectAdapter)});
        } catch (const pc::ProgramExit& exit) {
            return exit.status;
        }
        // Reached only when runViewer returns without a program exit; -1 matches neither expected
        // status, 1 or 2, so such a run fails.
        return -1;
    }

    // Row 1 of the colour text screen, where the cursor stands after CLS.
    std::string firstRow() const {
        std::string text;
        for (std::uint16_t column = 0; column < 80; ++column) {
            // A cell is two bytes, character first, so column 79 is read at offset 158 and the
            // attributes are skipped.
            text += static_cast<char>(machine_->memory().read8(0xB800, 2 * column));
        }
        // On a row of only spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // result is empty.
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }

    // Declared first so that it is destroyed last, after the console and the tile reader built on
    // it.
    std::unique_ptr<pc::Machine> machine_;
    std::unique_ptr<console::Console> console_;
    std::unique_ptr<TileReader> tiles_;
    testing::RecordingDisplay display_;
};

class ViewerAdapterRefusal : public ViewerStart,
                             public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(ViewerAdapterRefusal, AdapterBelowVgaIsRefusedWithOneLine) {
    const std::int16_t adapterClass = GetParam();
    EXPECT_EQ(exitStatusOf(feru2Profile, [=] { return adapterClass; }), 1);
    EXPECT_EQ(firstRow(), "Sorry, but you must have a VGA display active to run this demo.");
    EXPECT_TRUE(display_.entries.empty() && display_.points.empty());
}

INSTANTIATE_TEST_SUITE_P(BelowVga, ViewerAdapterRefusal,
                         ::testing::Values(mdaClass, egaClass, mcgaClass));

TEST_F(ViewerStart, VgaPassesTheCheckAndGoesOnToTheTileName) {
    int checks = 0;
    EXPECT_EQ(exitStatusOf(feru2Profile,
                           [&] {
                               ++checks;
                               return vgaClass;
                           }),
              2);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(firstRow(), "");
}

TEST_F(ViewerStart, Feru3NeedsNoDetection) {
    EXPECT_EQ(exitStatusOf(feru3Profile, {}), 2);
}

TEST_F(ViewerStart, ProfileWithCheckNeedsTheDetection) {
    // exitStatusOf catches only ProgramExit, so the invalid_argument passes through it to
    // EXPECT_THROW.
    EXPECT_THROW(exitStatusOf(feru2Profile, {}), std::invalid_argument);
}

}  // namespace
}  // namespace core

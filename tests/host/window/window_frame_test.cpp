/*
 * Checks the picture that DisplayFrame makes of a machine's screen. Each scan reads the video
 * memory, mode and DAC as they stand then and sets the size and the pixels, held row by row as
 * 0xRRGGBB.
 */
#include "host/window/window_frame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/vga/vga_dac.h"

namespace {

using namespace std::chrono_literals;

void callVideoBios(pc::Machine& machine, std::uint16_t ax) {
    pc::Registers registers;
    registers.ax = ax;
    machine.interrupt(0x10, registers);
}

// Sixteen frames at 70 Hz last 228.57 ms and thirty-two last 457.14 ms, so the phase turns between
// 228 and 229 ms and again between 457 and 458 ms.
TEST(WindowFrame, TheBlinkPhaseChangesEverySixteenFramesOfSeventyHertz) {
    EXPECT_EQ(host::blinkPhaseAt(0ms), pc::BlinkPhase::shown);
    EXPECT_EQ(host::blinkPhaseAt(228ms), pc::BlinkPhase::shown);
    EXPECT_EQ(host::blinkPhaseAt(229ms), pc::BlinkPhase::hidden);
    EXPECT_EQ(host::blinkPhaseAt(457ms), pc::BlinkPhase::hidden);
    EXPECT_EQ(host::blinkPhaseAt(458ms), pc::BlinkPhase::shown);
}

TEST(WindowFrame, TheTextScreenAsEightBySixteenDotsInItsColours) {
    pc::Machine machine;
    // A white-on-blue full block at row 1, column 2.
    machine.memory().write8(0xB800, 2, 0xDB);
    machine.memory().write8(0xB800, 3, 0x1F);
    host::DisplayFrame frame;
    frame.scan(machine, pc::BlinkPhase::shown);
    ASSERT_EQ(frame.width(), 640);
    ASSERT_EQ(frame.height(), 400);
    EXPECT_EQ(frame.pixels()[0], 0x000000U);
    EXPECT_EQ(frame.pixels()[8 + 5 * 640], 0xFFFFFFU);
}

TEST(WindowFrame, TheGraphicsModeThroughTheDacAsItStandsAtTheRefresh) {
    pc::Machine machine;
    callVideoBios(machine, 0x0013);
    // Offset 321 is one row of 320 and one dot more: the second dot of the second row.
    machine.memory().write8(0xA000, 321, 7);
    host::DisplayFrame frame;
    machine.outb(pc::Dac::writeIndexPort, 7);
    // The DAC takes red, green and blue in turn, six bits each: 63 becomes 0xFF and 21 becomes
    // 0x55.
    for (const std::uint8_t level : {63, 0, 21}) machine.outb(pc::Dac::dataPort, level);
    frame.scan(machine, pc::BlinkPhase::shown);
    ASSERT_EQ(frame.width(), 320);
    ASSERT_EQ(frame.height(), 200);
    EXPECT_EQ(frame.pixels()[321], 0xFF0055U);
    EXPECT_EQ(frame.pixels()[0], 0x000000U);
    // A palette change shows at the next refresh without any write to video memory.
    machine.outb(pc::Dac::writeIndexPort, 7);
    for (const std::uint8_t level : {0, 63, 0}) machine.outb(pc::Dac::dataPort, level);
    frame.scan(machine, pc::BlinkPhase::shown);
    EXPECT_EQ(frame.pixels()[321], 0x00FF00U);
}

}  // namespace

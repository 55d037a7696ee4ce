#include "host/display_frame.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/vga.h"
#include "pc/vga/vga_dac.h"

namespace {

void callVideoBios(pc::Machine& machine, std::uint16_t ax) {
    pc::Registers registers;
    registers.ax = ax;
    machine.interrupt(0x10, registers);
}

TEST(DisplayFrame, TheTextScreenAsEightBySixteenDotsInItsColours) {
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

TEST(DisplayFrame, TheGraphicsModeThroughTheDacAsItStandsAtTheRefresh) {
    pc::Machine machine;
    callVideoBios(machine, 0x0013);
    machine.memory().write8(0xA000, 321, 7);
    host::DisplayFrame frame;
    machine.outb(pc::Dac::writeIndexPort, 7);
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

// The DAC's pixel mask applies to the index before the lookup, as on the VGA: with mask 0Fh a
// pixel of colour 8Fh shows entry 0Fh, and a change of the mask alone shows at the refresh.
TEST(DisplayFrame, ThePixelMaskPicksTheEntryThatAPixelShows) {
    pc::Machine machine;
    callVideoBios(machine, 0x0013);
    machine.memory().write8(0xA000, 0, 0x8F);
    machine.vga().dac().set(0x8F, pc::DacColour{63, 0, 0});
    machine.vga().dac().set(0x0F, pc::DacColour{0, 0, 63});
    host::DisplayFrame frame;
    frame.scan(machine, pc::BlinkPhase::shown);
    EXPECT_EQ(frame.pixels()[0], 0xFF0000U);
    machine.outb(pc::Dac::pixelMaskPort, 0x0F);
    frame.scan(machine, pc::BlinkPhase::shown);
    EXPECT_EQ(frame.pixels()[0], 0x0000FFU);
}

}  // namespace

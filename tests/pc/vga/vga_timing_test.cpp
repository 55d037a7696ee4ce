#include "pc/vga/vga_timing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "pc/machine.h"
#include "pc/vga/scanout.h"
#include "pc/vga/vga.h"

namespace {

// The BIOS's modes run at the VGA's 70 Hz: the 25.175 MHz clock for mode 13h's 8-dot
// characters, the 28.322 MHz clock for the text modes' 9-dot ones (halved for 40 columns).
TEST(VgaTiming, BiosModesRefreshAt70Hz) {
    struct Case {
        const char* adapter;
        std::uint8_t mode;
        double dotClockHz;
        int dotsPerCharacter, charactersPerLine, scanLinesPerFrame;
        double lineHz;
    };
    const Case cases[] = {
        {"vga", 0x01, 14'161'000.0, 9, 50, 449, 31'468.9},
        {"vga", 0x03, 28'322'000.0, 9, 100, 449, 31'468.9},
        {"vga-mono", 0x07, 28'322'000.0, 9, 100, 449, 31'468.9},
        {"vga", 0x13, 25'175'000.0, 8, 100, 449, 31'468.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.adapter << " mode " << int(c.mode));
        pc::MachineOptions options;
        options.adapter = pc::findAdapterModel(c.adapter);
        const auto machine = std::make_unique<pc::Machine>(options);
        pc::Registers registers;
        registers.ax = c.mode;
        machine->interrupt(0x10, registers);
        const pc::VgaTiming timing = pc::vgaTiming(machine->vga());
        EXPECT_DOUBLE_EQ(timing.dotClockHz, c.dotClockHz);
        EXPECT_EQ(timing.dotsPerCharacter, c.dotsPerCharacter);
        EXPECT_EQ(timing.charactersPerLine, c.charactersPerLine);
        EXPECT_EQ(timing.scanLinesPerFrame, c.scanLinesPerFrame);
        EXPECT_NEAR(timing.lineHz, c.lineHz, 0.1);
        EXPECT_NEAR(timing.frameHz, 70.086, 0.002);
        EXPECT_DOUBLE_EQ(pc::scanoutGeometry(machine->vga()).refreshHz, timing.frameHz);
    }
}

// Each register of the timing on its own, from mode 13h: the clock select, the Clocking
// Mode's character width and halved clock, the totals with their overflow bits, and the
// vertical counts in units of two scan lines.
TEST(VgaTiming, FollowsTheClockAndTheTotals) {
    struct Case {
        const char* what;
        std::uint16_t port;
        std::uint8_t index, value;
        double frameHz;
    };
    constexpr std::uint16_t misc = 0x3C2;
    constexpr std::uint16_t sequencer = 0x3C4;
    constexpr std::uint16_t crtc = 0x3D4;
    const Case cases[] = {
        {"mode 13h", misc, 0, 0x63, 70.086},
        {"28 MHz clock", misc, 0, 0x67, 78.847},
        {"external clock", misc, 0, 0x6B, 0.0},
        {"reserved clock", misc, 0, 0x6F, 0.0},
        {"9-dot characters", sequencer, 0x01, 0x00, 62.299},
        {"halved dot clock", sequencer, 0x01, 0x09, 35.043},
        {"horizontal total 6Bh", crtc, 0x00, 0x6B, 62.577},
        {"vertical total 0Dh", crtc, 0x06, 0x0D, 116.121},
        {"vertical total bit 9", crtc, 0x07, 0x3F, 32.746},
        {"vertical total without bit 8", crtc, 0x07, 0x1E, 163.051},
        {"two scan lines a count", crtc, 0x17, 0xA7, 35.043},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto machine = std::make_unique<pc::Machine>();
        pc::Registers registers;
        registers.ax = 0x0013;
        machine->interrupt(0x10, registers);
        machine->outw(crtc, 0x0E11);  // registers 00h-07h unprotected
        if (c.port == misc) {
            machine->outb(misc, c.value);
        } else {
            machine->outw(c.port, static_cast<std::uint16_t>(c.index | c.value << 8));
        }
        EXPECT_NEAR(pc::vgaTiming(machine->vga()).frameHz, c.frameHz, 0.001);
        EXPECT_NEAR(pc::scanoutGeometry(machine->vga()).refreshHz, c.frameHz, 0.001);
    }
}

}  // namespace

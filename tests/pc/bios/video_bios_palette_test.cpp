/*
 * Checks the palette calls of the video BIOS by raising interrupt 10h with AH 10h on an emulated
 * machine. A test passes values in registers or in a table in the machine's memory, then looks at
 * the attribute controller, the DAC or the table to see where they landed. Each test builds its
 * own machines, so colours carry over from one call to the next but not between tests.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/vga.h"

namespace {

// Segment and linear address name the same byte, 2000h * 16 = 20000h. They must change together:
// the BIOS finds the table through ES, the tests through the linear address.
constexpr std::uint16_t tableSegment = 0x2000;
constexpr pc::Linear table = 0x20000;

// Starts from fresh registers, so nothing is carried over from the last answer. The interrupt
// changes the block in place, which is why it is returned.
pc::Registers call(pc::Machine& machine, std::uint16_t ax, std::uint16_t bx = 0,
                   std::uint16_t cx = 0, std::uint16_t dx = 0) {
    pc::Registers registers;
    registers.ax = ax;
    registers.bx = bx;
    registers.cx = cx;
    registers.dx = dx;
    registers.es = tableSegment;
    machine.interrupt(0x10, registers);
    return registers;
}

pc::Machine machineWith(const char* adapter) {
    pc::MachineOptions options;
    options.adapter = pc::findAdapterModel(adapter);
    return pc::Machine(options);
}

TEST(VideoBiosPalette, SingleDacRegisterLandsInTheDacAndReadsBack) {
    pc::Machine machine;
    call(machine, 0x0013);
    call(machine, 0x1010, 0x0005, 0x141E, 0x0A00);  // register 5: red 10, green 20, blue 30
    EXPECT_EQ(machine.vga().dac().get(5), (pc::DacColour{10, 20, 30}));
    // The neighbour keeps its earlier colour, so the call wrote one register and no more.
    EXPECT_EQ(machine.vga().dac().get(6), (pc::DacColour{42, 21, 0}));
    const pc::Registers answer = call(machine, 0x1015, 0x0005);
    EXPECT_EQ(answer.dh(), 10);
    EXPECT_EQ(answer.ch(), 20);
    EXPECT_EQ(answer.cl(), 30);
}

TEST(VideoBiosPalette, DacBlockLoadsFromTheTableAndReadsBackIntoIt) {
    pc::Machine machine;
    // The remainder keeps each byte within the DAC's six bits. Entry i starts at byte 3 * i, so
    // its red is (i * 3 * 7) % 64; entry 10 gets 210 % 64 = 18.
    for (std::uint32_t i = 0; i < 256 * 3; ++i) {
        machine.memory().write8(table + i, static_cast<std::uint8_t>((i * 7) % 64));
    }
    call(machine, 0x1012, 0x0000, 256, 0x0000);
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t level = static_cast<std::uint8_t>((i * 3 * 7) % 64);
        ASSERT_EQ(machine.vga().dac().get(static_cast<std::uint8_t>(i)).red, level) << i;
    }
    machine.memory().copyIn(table + 0x400, std::array<std::uint8_t, 3>{11, 22, 33});
    call(machine, 0x1012, 0x00FE, 1, 0x0400);  // one entry, from table offset 400h
    EXPECT_EQ(machine.vga().dac().get(0xFE), (pc::DacColour{11, 22, 33}));
    // Entry FFh still has its red of 43 from the block load, so the count of 1 was kept to.
    EXPECT_EQ(machine.vga().dac().get(0xFF).red, (255 * 3 * 7) % 64);

    // Two entries take six bytes: 1000h is the red of entry 10h and 1005h the blue of entry 11h,
    // the first and last written.
    call(machine, 0x1017, 0x0010, 2, 0x1000);
    EXPECT_EQ(machine.memory().read8(table + 0x1000), machine.vga().dac().get(0x10).red);
    EXPECT_EQ(machine.memory().read8(table + 0x1005), machine.vga().dac().get(0x11).blue);
}

// 10h/02h loads the 16 palette registers and the border from ES:DX through port 3C0h.
TEST(VideoBiosPalette, AllPaletteRegistersAndTheBorderLoadFromTheTable) {
    pc::Machine machine;
    const std::array<std::uint8_t, 17> palette{0,  1,  2,  3,  4,  5,  20, 7, 56,
                                               57, 58, 59, 60, 61, 62, 9,  33};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        machine.memory().write8(table + 0x40 + static_cast<pc::Linear>(i), palette[i]);
    }
    call(machine, 0x1002, 0, 0, 0x0040);
    for (std::uint8_t i = 0; i < 16; ++i)
        EXPECT_EQ(machine.vga().attribute().palette(i), palette[i]);
    EXPECT_EQ(machine.vga().attribute().get(pc::AttributeController::overscanColourIndex), 33);
    EXPECT_EQ(call(machine, 0x1008).bh(), 33);
    EXPECT_EQ(call(machine, 0x1007, 0x000F).bh(), 9);

    call(machine, 0x1000, 0x2A03);  // register 3 becomes 2Ah
    EXPECT_EQ(machine.vga().attribute().palette(3), 0x2A);
    // Writes all 17 bytes back from offset 80h, so register 3 is at 83h and the border at 80h +
    // 10h = 90h.
    call(machine, 0x1009, 0, 0, 0x0080);
    EXPECT_EQ(machine.memory().read8(table + 0x83), 0x2A);
    EXPECT_EQ(machine.memory().read8(table + 0x90), 33);
}

TEST(VideoBiosPalette, BlinkOrIntensityFollowsBl) {
    pc::Machine machine;
    EXPECT_TRUE(machine.vga().attribute().modeControl().blink);
    call(machine, 0x1003, 0x0000);
    EXPECT_FALSE(machine.vga().attribute().modeControl().blink);
    // This bit shares the mode control register with blink and must not change with it.
    EXPECT_FALSE(machine.vga().attribute().modeControl().graphics);
    call(machine, 0x1003, 0x0001);
    EXPECT_TRUE(machine.vga().attribute().modeControl().blink);
}

// A CGA BIOS knows neither palette registers nor DAC; an EGA BIOS knows no DAC.
TEST(VideoBiosPalette, CardsWithoutThePaletteFunctionsIgnoreThem) {
    pc::Machine cga = machineWith("cga");
    call(cga, 0x1000, 0x2A03);
    // Asks for the colour 1, 1, 1, which differs from the one expected below, so a write that got
    // through would show.
    call(cga, 0x1010, 0x0005, 0x0101, 0x0100);
    EXPECT_EQ(cga.vga().attribute().palette(3), 3);
    EXPECT_EQ(cga.vga().dac().get(5), (pc::DacColour{42, 0, 42}));

    pc::Machine ega = machineWith("ega");
    call(ega, 0x1000, 0x2A03);
    call(ega, 0x1010, 0x0005, 0x0101, 0x0100);
    EXPECT_EQ(ega.vga().attribute().palette(3), 0x2A);
    EXPECT_EQ(ega.vga().dac().get(5), (pc::DacColour{42, 0, 42}));
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>

#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "pc/vga/font.h"

namespace {

constexpr std::uint16_t bufferSegment = 0x3000;
constexpr pc::Linear buffer = 0x30000;

pc::Registers call(pc::Machine& machine, std::uint16_t ax, std::uint16_t bx = 0) {
    pc::Registers registers;
    registers.ax = ax;
    registers.bx = bx;
    registers.es = bufferSegment;
    machine.interrupt(0x10, registers);
    return registers;
}

// 11h/30h: the character height, the rows less one, and where each character table lies.
TEST(VideoBiosInformation, FontInformationPointsAtTheCharacterTables) {
    pc::Machine machine;
    const pc::MemoryBus& memory = machine.memory();
    const auto tableOf = [&](std::uint8_t bh) {
        const pc::Registers answer = call(machine, 0x1130, static_cast<std::uint16_t>(bh << 8));
        return pc::linear(answer.es, answer.bp);
    };
    const pc::Registers text = call(machine, 0x1130, 0x0300);
    EXPECT_EQ(text.cx, 16);
    EXPECT_EQ(text.dl(), 24);

    const pc::Linear font8x16 = tableOf(6);
    const pc::Linear font8x8 = tableOf(3);
    for (std::size_t i = 0; i < pc::font8x16().size(); ++i) {
        ASSERT_EQ(memory.read8(font8x16 + static_cast<pc::Linear>(i)), pc::font8x16()[i]) << i;
    }
    EXPECT_EQ(memory.read8(font8x8 + 'A' * 8 + 3), pc::font8x8()['A' * 8 + 3]);
    EXPECT_EQ(tableOf(1), font8x8);            // vector 43h
    EXPECT_EQ(tableOf(4), font8x8 + 128 * 8);  // the upper half
    EXPECT_EQ(tableOf(0), font8x8 + 128 * 8);  // vector 1Fh

    call(machine, 0x0013);
    EXPECT_EQ(call(machine, 0x1130, 0x0300).cx, 8);
}

// 1Bh: the buffer's state fields follow the mode that is set.
TEST(VideoBiosInformation, FunctionalityStateDescribesTheCurrentMode) {
    pc::Machine machine;
    const pc::MemoryBus& memory = machine.memory();
    pc::Registers cursor;
    cursor.ax = 0x0200;
    cursor.dx = 0x0A14;
    machine.interrupt(0x10, cursor);
    ASSERT_EQ(call(machine, 0x1B00).al(), 0x1B);
    EXPECT_EQ(memory.read8(buffer + 0x04), 0x03);
    EXPECT_EQ(memory.read16(buffer + 0x05), 80);
    EXPECT_EQ(memory.read16(buffer + 0x07), 0x1000);
    EXPECT_EQ(memory.read16(buffer + 0x0B), 0x0A14);
    EXPECT_EQ(memory.read16(buffer + 0x1B), 0x0607);
    EXPECT_EQ(memory.read16(buffer + 0x1E), 0x3D4);
    EXPECT_EQ(memory.read8(buffer + 0x22), 25);
    EXPECT_EQ(memory.read16(buffer + 0x23), 16);
    EXPECT_EQ(memory.read8(buffer + 0x25), 0x08);
    EXPECT_EQ(memory.read16(buffer + 0x27), 16);
    EXPECT_EQ(memory.read8(buffer + 0x29), 8);
    EXPECT_EQ(memory.read8(buffer + 0x2D) & 0x24, 0x20);  // blinking, colour display
    EXPECT_EQ(memory.read8(buffer + 0x31), 3);

    call(machine, 0x0013);
    call(machine, 0x1B00);
    EXPECT_EQ(memory.read8(buffer + 0x04), 0x13);
    EXPECT_EQ(memory.read16(buffer + 0x27), 256);
    EXPECT_EQ(memory.read8(buffer + 0x29), 1);
    EXPECT_EQ(memory.read16(buffer + 0x23), 8);

    EXPECT_EQ(call(machine, 0x1B00, 0x0001).al(), 0x00);  // only implementation type 0
}

// 1Bh: bytes 0-2 of the static functionality table, one bit a mode, list the card's modes: a
// VGA's 00h-07h and 0Dh-13h (FFh E0h 0Fh), an MCGA's 00h-06h, 11h and 13h (7Fh 00h 0Ah), without
// the monochrome text mode 07h, the EGA modes 0Dh-10h and 12h. The other cards have no table.
TEST(VideoBiosInformation, StaticTableListsTheModesOfTheCard) {
    struct Case {
        const char* adapter;
        bool answers;
        std::uint8_t modes[3];
    };
    const Case cases[] = {
        {"vga", true, {0xFF, 0xE0, 0x0F}},
        {"vga-mono", true, {0xFF, 0xE0, 0x0F}},
        {"mcga", true, {0x7F, 0x00, 0x0A}},
        {"ega", false, {}},
        {"ega-old", false, {}},
        {"cga", false, {}},
        {"hercules", false, {}},
        {"mda", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adapter);
        pc::MachineOptions options;
        options.adapter = pc::findAdapterModel(c.adapter);
        pc::Machine machine(options);
        const pc::MemoryBus& memory = machine.memory();
        ASSERT_EQ(call(machine, 0x1B00).al() == 0x1B, c.answers);
        if (!c.answers) continue;
        const pc::Linear table = pc::linear(memory.read16(buffer + 2), memory.read16(buffer));
        for (pc::Linear i = 0; i < 3; ++i) {
            EXPECT_EQ(memory.read8(table + i), c.modes[i]) << "byte " << i;
        }
    }
}

TEST(VideoBiosInformation, MonochromeVgaSaysSoInTheState) {
    pc::MachineOptions options;
    options.adapter = pc::findAdapterModel("vga-mono");
    pc::Machine machine(options);
    ASSERT_EQ(call(machine, 0x1B00).al(), 0x1B);
    EXPECT_EQ(machine.memory().read8(buffer + 0x04), 0x07);
    EXPECT_EQ(machine.memory().read8(buffer + 0x25), 0x07);
    EXPECT_EQ(machine.memory().read16(buffer + 0x27), 0);
    EXPECT_TRUE(machine.memory().read8(buffer + 0x2D) & 0x04);
}

}  // namespace

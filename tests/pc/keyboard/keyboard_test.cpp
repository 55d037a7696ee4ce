#include "pc/keyboard/keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <thread>
#include <vector>

#include "pc/bios/bios_data_area.h"
#include "pc/machine.h"
#include "pc/memory_bus.h"
#include "tests/support/eventually.h"

namespace {

class KeyboardTest : public ::testing::Test {
  protected:
    void type(std::initializer_list<std::uint8_t> codes) {
        for (const std::uint8_t code : codes) machine.keyboard().receive(code);
    }
    // Int 16h function 00h/10h: the next key. A test that expects a key and finds none fails
    // here instead of waiting for ever.
    std::uint16_t take(std::uint8_t function) {
        if (!peek(0x11)) {
            ADD_FAILURE() << "no key waiting";
            return 0xFFFF;
        }
        pc::Registers registers;
        registers.setAh(function);
        machine.interrupt(0x16, registers);
        return registers.ax;
    }
    // Int 16h function 01h/11h: the waiting key, if any.
    std::optional<std::uint16_t> peek(std::uint8_t function) {
        pc::Registers registers;
        registers.setAh(function);
        machine.interrupt(0x16, registers);
        if (registers.zero) return std::nullopt;
        return registers.ax;
    }
    std::uint8_t shiftFlags() {
        pc::Registers registers;
        registers.setAh(0x02);
        machine.interrupt(0x16, registers);
        return registers.al();
    }
    std::uint8_t dataArea(std::uint16_t offset) {
        return machine.memory().read8(pc::bda::at(offset));
    }

    pc::Machine machine;
};

TEST_F(KeyboardTest, PowerOnLeavesAnEmptyBufferAndAnEnhancedKeyboard) {
    EXPECT_EQ(machine.memory().read16(pc::bda::at(pc::bda::keyboardBufferStart)), 0x1E);
    EXPECT_EQ(machine.memory().read16(pc::bda::at(pc::bda::keyboardBufferLimit)), 0x3E);
    EXPECT_EQ(dataArea(pc::bda::keyboardFlags3) & 0x10, 0x10);
    EXPECT_FALSE(peek(0x11));
}

// Sixteen keys typed ahead: fifteen come back in the order typed, the last one was dropped.
TEST_F(KeyboardTest, BufferKeepsFifteenKeysInOrder) {
    const std::uint8_t letters[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                                    0x18, 0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23};
    for (const std::uint8_t make : letters) type({make, static_cast<std::uint8_t>(make | 0x80)});
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(take(0x10) >> 8, letters[i]) << "key " << i;
    }
    EXPECT_FALSE(peek(0x11));
    // The ring goes on past its end.
    type({0x24, 0xA4});
    EXPECT_EQ(take(0x00), 0x246A);
}

struct Translation {
    const char* name;
    std::vector<std::uint8_t> codes;
    std::uint8_t function;
    std::optional<std::uint16_t> word;  // none: nothing for that function
};

TEST_F(KeyboardTest, TranslatesMakeCodesIntoKeyWords) {
    const Translation cases[] = {
        {"a", {0x1E, 0x9E}, 0x00, 0x1E61},
        {"Shift+A", {0x2A, 0x1E}, 0x00, 0x1E41},
        {"right Shift+A", {0x36, 0x1E}, 0x00, 0x1E41},
        {"Ctrl+A", {0x1D, 0x1E}, 0x00, 0x1E01},
        {"right Ctrl+C", {0xE0, 0x1D, 0x2E}, 0x00, 0x2E03},
        {"Alt+X", {0x38, 0x2D}, 0x00, 0x2D00},
        {"Caps Lock a", {0x3A, 0xBA, 0x1E}, 0x00, 0x1E41},
        {"Caps Lock Shift+a", {0x3A, 0xBA, 0x2A, 0x1E}, 0x00, 0x1E61},
        {"Caps Lock leaves digits", {0x3A, 0xBA, 0x02}, 0x00, 0x0231},
        {"Shift released", {0x2A, 0xAA, 0x1E}, 0x00, 0x1E61},
        {"Esc", {0x01}, 0x00, 0x011B},
        {"F1", {0x3B}, 0x00, 0x3B00},
        {"Shift+F1", {0x2A, 0x3B}, 0x00, 0x5400},
        {"grey Up enhanced", {0xE0, 0x48}, 0x10, 0x48E0},
        {"grey Up standard", {0xE0, 0x48}, 0x00, 0x4800},
        {"grey Up between fake shifts", {0xE0, 0x2A, 0xE0, 0x48}, 0x10, 0x48E0},
        {"keypad Up", {0x48}, 0x00, 0x4800},
        {"Num Lock keypad 8", {0x45, 0xC5, 0x48}, 0x00, 0x4838},
        {"Num Lock leaves grey Up", {0x45, 0xC5, 0xE0, 0x48}, 0x10, 0x48E0},
        {"keypad Enter enhanced", {0xE0, 0x1C}, 0x10, 0xE00D},
        {"keypad Enter standard", {0xE0, 0x1C}, 0x00, 0x1C0D},
        {"keypad / standard", {0xE0, 0x35}, 0x00, 0x352F},
        {"F11 enhanced", {0x57}, 0x10, 0x8500},
        {"F11 standard", {0x57}, 0x01, std::nullopt},
        {"Ctrl+grey Up standard", {0x1D, 0xE0, 0x48}, 0x01, std::nullopt},
        {"Alt+Esc enhanced", {0x38, 0x01}, 0x10, 0x0100},
        {"Alt+Esc standard", {0x38, 0x01}, 0x01, std::nullopt},
        {"Ctrl+1 stores nothing", {0x1D, 0x02}, 0x11, std::nullopt},
        {"Alt+keypad 6 5", {0x38, 0x4D, 0xCD, 0x4C, 0xCC, 0xB8}, 0x00, 0x0041},
        {"Alt+keypad digits, no release", {0x38, 0x4D, 0x4C}, 0x11, std::nullopt},
        {"Pause stores nothing", {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, 0x11, std::nullopt},
    };
    for (const Translation& c : cases) {
        pc::Machine fresh;
        for (const std::uint8_t code : c.codes) fresh.keyboard().receive(code);
        pc::Registers registers;
        registers.setAh(c.function);
        fresh.interrupt(0x16, registers);
        if (c.word) {
            EXPECT_FALSE(registers.zero) << c.name;
            EXPECT_EQ(registers.ax, *c.word) << c.name << std::hex << " got " << registers.ax;
        } else {
            EXPECT_TRUE(registers.zero) << c.name << std::hex << " got " << registers.ax;
        }
    }
}

// The standard functions throw away what they cannot return and give the next key.
TEST_F(KeyboardTest, StandardReadSkipsEnhancedOnlyWords) {
    type({0x57, 0xD7, 0x1E, 0x9E});
    EXPECT_EQ(take(0x00), 0x1E61);
    EXPECT_FALSE(peek(0x11));
}

TEST_F(KeyboardTest, ShiftFlagsFollowTheKeys) {
    type({0x2A});
    EXPECT_EQ(shiftFlags(), 0x02);
    type({0x1D, 0x38});
    EXPECT_EQ(shiftFlags(), 0x02 | 0x04 | 0x08);
    type({0xAA, 0x9D, 0xB8});
    EXPECT_EQ(shiftFlags(), 0x00);
    // A lock key toggles once however long it repeats, and stays on when released.
    type({0x45, 0x45, 0x45, 0xC5});
    EXPECT_EQ(shiftFlags(), 0x20);
    // Left and right Ctrl: Ctrl stays on until both are up.
    type({0x1D, 0xE0, 0x1D, 0x9D});
    EXPECT_EQ(shiftFlags() & 0x04, 0x04);
    type({0xE0, 0x9D});
    EXPECT_EQ(shiftFlags() & 0x04, 0x00);
}

TEST_F(KeyboardTest, CtrlBreakEmptiesTheBufferAndLeavesItsEntry) {
    int breaks = 0;
    machine.interrupts().setVector(0x1B, [&](pc::Registers&) { ++breaks; });
    type({0x1E, 0x9E, 0x1F, 0x9F});
    type({0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D});
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(dataArea(pc::bda::breakFlag) & 0x80, 0x80);
    EXPECT_EQ(peek(0x01), 0x0000);
    EXPECT_EQ(take(0x00), 0x0000);
    EXPECT_FALSE(peek(0x11));
}

// Ctrl with the Pause key's own sequence is Break too; Pause alone leaves no trace, not even
// the Ctrl and Num Lock that its bytes resemble.
TEST_F(KeyboardTest, PauseIsBreakOnlyWithCtrl) {
    int breaks = 0;
    machine.interrupts().setVector(0x1B, [&](pc::Registers&) { ++breaks; });
    type({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
    EXPECT_EQ(breaks, 0);
    EXPECT_EQ(shiftFlags(), 0x00);
    type({0x1D, 0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5, 0x9D});
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(take(0x10), 0x0000);
}

// A program's vector 9 hook reads each byte at port 60h and passes it on to the BIOS, which
// reads the same byte again.
TEST_F(KeyboardTest, HookedVector9SeesEveryByteAndChains) {
    std::vector<std::uint8_t> seen;
    machine.interrupts().setVector(0x09, [&](pc::Registers& registers) {
        seen.push_back(machine.inb(0x60));
        machine.service(0x09, registers);
    });
    type({0x1E, 0x9E, 0xE0, 0x48, 0xE0, 0xC8});
    EXPECT_EQ(seen, (std::vector<std::uint8_t>{0x1E, 0x9E, 0xE0, 0x48, 0xE0, 0xC8}));
    EXPECT_EQ(take(0x10), 0x1E61);
    EXPECT_EQ(take(0x10), 0x48E0);
}

TEST_F(KeyboardTest, HookThatDoesNotChainSwallowsTheKey) {
    machine.interrupts().setVector(0x09, [&](pc::Registers&) { machine.inb(0x60); });
    type({0x1E, 0x9E});
    EXPECT_FALSE(peek(0x11));
}

// Whether the processor halts again after it had halted this many times.
bool haltsAfter(pc::Machine& machine, std::uint64_t halts) {
    return testsupport::eventually([&] { return machine.interrupts().halts() > halts; });
}

TEST(KeyboardThreads, ReadWaitsForAKeyFromAnotherThread) {
    pc::Machine machine;
    std::thread frontEnd([&] {
        EXPECT_TRUE(haltsAfter(machine, 0)) << "the read never waited";
        machine.keyboard().receive(0x1E);
        machine.keyboard().receive(0x9E);
    });
    pc::Registers registers;
    registers.setAh(0x00);
    machine.interrupt(0x16, registers);
    frontEnd.join();
    EXPECT_EQ(registers.ax, 0x1E61);
}

// Timer ticks wake the waiting read, which goes back to waiting; power off ends the wait.
TEST(KeyboardThreads, PowerOffEndsTheWait) {
    pc::Machine machine;
    std::thread host([&] {
        for (std::uint64_t tick = 0; tick < 3; ++tick) {
            EXPECT_TRUE(haltsAfter(machine, tick)) << "tick " << tick;
            machine.hardwareInterrupt(0x08);
        }
        EXPECT_TRUE(haltsAfter(machine, 3)) << "no wait after the last tick";
        machine.interrupts().powerOff();
    });
    pc::Registers registers;
    registers.setAh(0x10);
    EXPECT_THROW(machine.interrupt(0x16, registers), pc::PoweredOff);
    host.join();
}

}  // namespace

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/console.h"
#include "console_test_support.h"
#include "pc/keyboard/keyboard.h"
#include "pc/memory_bus.h"

namespace {

using consoletest::Rig;
using namespace std::string_literals;

constexpr std::uint8_t enhancedKeyboardBit = 0x10;

void type(pc::Machine& machine, std::initializer_list<std::uint8_t> codes) {
    for (const std::uint8_t code : codes) machine.keyboard().receive(code);
}

// The keyboard as the data area describes it when the console starts.
consoletest::Setup withKeyboard(bool enhanced) {
    consoletest::Setup setup;
    setup.prepare = [enhanced](pc::Machine& machine) {
        const std::uint8_t flags = machine.memory().read8(pc::bda::at(pc::bda::keyboardFlags3));
        machine.memory().write8(pc::bda::at(pc::bda::keyboardFlags3),
                                static_cast<std::uint8_t>(enhanced ? flags | enhancedKeyboardBit
                                                                   : flags & ~enhancedKeyboardBit));
    };
    return setup;
}

struct KeyCase {
    const char* name;
    std::vector<std::uint8_t> scanCodes;
    std::string enhancedText;  // through int 16h 10h/11h
    std::string standardText;  // through int 16h 00h/01h
};

TEST(KeyboardPoll, OneAndTwoCharacterTexts) {
    const KeyCase cases[] = {
        {"Esc", {0x01, 0x81}, "\x1B", "\x1B"},
        {"Enter", {0x1C, 0x9C}, "\r", "\r"},
        {"a", {0x1E, 0x9E}, "a", "a"},
        {"Ctrl-C", {0x1D, 0x2E, 0xAE, 0x9D}, "\x03", "\x03"},
        {"F1", {0x3B, 0xBB}, "\0\x3B"s, "\0\x3B"s},
        {"keypad Home", {0x47, 0xC7}, "\0\x47"s, "\0\x47"s},
        {"grey Up", {0xE0, 0x48, 0xE0, 0xC8}, "\0\x48"s, "\0\x48"s},
        {"grey Delete", {0xE0, 0x53, 0xE0, 0xD3}, "\0\x53"s, "\0\x53"s},
        {"Ctrl grey Left", {0x1D, 0xE0, 0x4B, 0xE0, 0xCB, 0x9D}, "\0\x73"s, "\0\x73"s},
        // The 84-key keyboard's functions know no F11: the BIOS drops it.
        {"F11", {0x57, 0xD7}, "\0\x85"s, ""},
        {"Ctrl-Break", {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D}, "", ""},
    };
    for (const bool enhanced : {true, false}) {
        for (const KeyCase& c : cases) {
            Rig rig(withKeyboard(enhanced));
            for (const std::uint8_t code : c.scanCodes) rig.machine().keyboard().receive(code);
            const std::string expected = enhanced ? c.enhancedText : c.standardText;
            EXPECT_EQ(std::string(rig.console().pollKey()), expected)
                << c.name << (enhanced ? " (enhanced)" : " (standard)");
            EXPECT_EQ(rig.console().pollKey(), "") << c.name;
        }
    }
}

// The Ctrl-Break entry is taken out and dropped, and the poll looks again.
TEST(KeyboardPoll, CtrlBreakEntryIsDroppedAndTheNextKeyTaken) {
    Rig rig;
    type(rig.machine(), {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D, 0x01, 0x81});
    EXPECT_EQ(rig.console().pollKey(), "\x1B");
    pc::Registers peek;
    peek.setAh(0x11);
    EXPECT_TRUE(rig.call(0x16, peek).zero);
}

// Polled once a sample: without a key it is one status check and nothing else.
TEST(KeyboardPoll, WithoutAKeyOneStatusCheck) {
    Rig rig;
    rig.console().putText("");
    std::vector<std::uint8_t> functions;
    rig.machine().interrupts().setVector(0x16, [&](pc::Registers& registers) {
        functions.push_back(registers.ah());
        rig.machine().service(0x16, registers);
    });
    EXPECT_EQ(rig.console().pollKey(), "");
    EXPECT_EQ(functions, std::vector<std::uint8_t>{0x11});
}

// Standard input from a pipe: one byte a poll, whatever it is, then a normal end.
TEST(KeyboardPoll, RedirectedInputGivesOneByteAPollThenEnds) {
    consoletest::Pipe input;
    consoletest::Setup setup;
    setup.dos.inputIsConsole = false;
    setup.dos.standardInput = input.readEnd();
    Rig rig(setup);
    input.put("s\x1B\0"s);
    input.closeWrite();
    EXPECT_EQ(rig.console().pollKey(), "s");
    EXPECT_EQ(rig.console().pollKey(), "\x1B");
    EXPECT_EQ(rig.console().pollKey(), "\0"s);
    EXPECT_EQ(consoletest::exitStatusOf([&] { rig.console().pollKey(); }), 0);
}

}  // namespace

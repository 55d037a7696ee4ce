#include "host/key_strokes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "pc/keyboard/keyboard.h"
#include "pc/machine.h"

namespace {

using Codes = std::vector<std::uint8_t>;

TEST(KeyStrokes, ScanCodesOfTypicalKeys) {
    EXPECT_EQ(host::scanCodes(*host::characterKey('A')), (Codes{0x2A, 0x1E, 0x9E, 0xAA}));
    EXPECT_EQ(host::scanCodes(*host::characterKey('a')), (Codes{0x1E, 0x9E}));
    EXPECT_EQ(host::scanCodes(*host::characterKey(3)), (Codes{0x1D, 0x2E, 0xAE, 0x9D}));
    EXPECT_EQ(host::scanCodes(host::extendedKey(host::ExtendedKey::up)),
              (Codes{0xE0, 0x48, 0xE0, 0xC8}));
    EXPECT_EQ(host::scanCodes(host::extendedKey(host::ExtendedKey::f1)), (Codes{0x3B, 0xBB}));
    EXPECT_EQ(host::scanCodes(host::extendedKey(host::ExtendedKey::del, {.ctrl = true})),
              (Codes{0x1D, 0xE0, 0x53, 0xE0, 0xD3, 0x9D}));
}

TEST(KeyStrokes, CodesAboveAsciiCannotBeTyped) {
    EXPECT_FALSE(host::characterKey(0x80));
    EXPECT_FALSE(host::characterKey(0xFF));
}

// What the BIOS makes of the strokes: the word that int 16h function 10h gives for each.
class KeyStrokesThroughBios : public ::testing::Test {
  protected:
    std::optional<std::uint16_t> typed(const host::KeyStroke& stroke) {
        for (const std::uint8_t code : host::scanCodes(stroke)) machine_->keyboard().receive(code);
        pc::Registers registers;
        registers.setAh(0x11);
        machine_->interrupt(0x16, registers);
        if (registers.zero) return std::nullopt;
        registers.setAh(0x10);
        machine_->interrupt(0x16, registers);
        return registers.ax;
    }

  private:
    std::unique_ptr<pc::Machine> machine_ = std::make_unique<pc::Machine>();
};

TEST_F(KeyStrokesThroughBios, EveryAsciiCodeComesBackAsItself) {
    // NUL is Ctrl+2, which the BIOS gives as code 0 with its scan code, an extended key.
    for (int code = 1; code < 0x7F; ++code) {
        SCOPED_TRACE(code);
        const std::optional<host::KeyStroke> stroke = host::characterKey(code);
        ASSERT_TRUE(stroke);
        const std::optional<std::uint16_t> word = typed(*stroke);
        ASSERT_TRUE(word);
        // Backspace's 8 stands for both 8 and 127, as a terminal's Backspace sends either.
        EXPECT_EQ(*word & 0xFF, code) << std::hex << *word;
    }
}

TEST_F(KeyStrokesThroughBios, SpecialKeysAndTheirScanCodes) {
    struct Case {
        std::uint8_t code;
        std::uint16_t word;
    };
    // A code that two keys give comes from the main block's key rather than the keypad's, and
    // LF from Ctrl+J rather than Ctrl+Enter.
    const Case cases[] = {
        {0x1B, 0x011B}, {'\r', 0x1C0D}, {0x7F, 0x0E08}, {'\b', 0x0E08}, {'\t', 0x0F09},
        {3, 0x2E03},    {'S', 0x1F53},  {'s', 0x1F73},  {'~', 0x297E},  {0x00, 0x0300},
        {'*', 0x092A},  {'+', 0x0D2B},  {'-', 0x0C2D},  {'\n', 0x240A},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.code);
        EXPECT_EQ(typed(*host::characterKey(entry.code)), entry.word);
    }
}

TEST_F(KeyStrokesThroughBios, ExtendedKeysGiveTheirScanCodes) {
    using enum host::ExtendedKey;
    struct Case {
        host::ExtendedKey key;
        std::uint8_t scanCode;
    };
    const Case cases[] = {
        {up, 0x48},  {down, 0x50},   {left, 0x4B},     {right, 0x4D},  {home, 0x47},
        {end, 0x4F}, {pageUp, 0x49}, {pageDown, 0x51}, {insert, 0x52}, {del, 0x53},
        {f1, 0x3B},  {f10, 0x44},    {f11, 0x85},      {f12, 0x86},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(static_cast<int>(entry.key));
        const std::optional<std::uint16_t> word = typed(host::extendedKey(entry.key));
        ASSERT_TRUE(word);
        EXPECT_EQ(*word >> 8, entry.scanCode);
        // The grey keys are told apart by E0h; the function keys give code 0.
        EXPECT_TRUE((*word & 0xFF) == 0 || (*word & 0xFF) == 0xE0) << std::hex << *word;
    }
}

}  // namespace

/*
 * Checks host::scanCodeBytes, which turns an SDL scancode, a press or release and the Ctrl state
 * into keyboard bytes. A table covers the different shapes of code, and a sweep over the SDL
 * scancodes looks for clashes and omissions. The fixture then sends the same bytes into a
 * pc::Machine and reads the resulting key words back through its BIOS, so the codes are also
 * tested by what a program would receive.
 */
#include "host/window/window_keys.h"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "pc/keyboard/keyboard.h"
#include "pc/machine.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using host::CtrlState;
using host::KeyEdge;
using host::scanCodeBytes;

// The Ctrl state is an input because Pause has two different sequences; an empty byte list means
// that the stroke sends nothing.
struct StrokeCase {
    SDL_Scancode scancode;
    KeyEdge edge;
    CtrlState ctrl;
    Bytes bytes;
};

// A release sets bit 7 of the code and leaves an E0h prefix alone: A goes from 1Eh to 9Eh, Delete
// from E0h 53h to E0h D3h. The prefix is all that separates Up from the keypad's 8, both 48h.
TEST(WindowKeys, ScanCodeSetOneBytesOfEachKind) {
    const std::vector<StrokeCase> cases{
        {SDL_SCANCODE_A, KeyEdge::press, CtrlState::released, {0x1E}},
        {SDL_SCANCODE_A, KeyEdge::release, CtrlState::released, {0x9E}},
        {SDL_SCANCODE_ESCAPE, KeyEdge::press, CtrlState::released, {0x01}},
        {SDL_SCANCODE_F1, KeyEdge::press, CtrlState::released, {0x3B}},
        {SDL_SCANCODE_F11, KeyEdge::press, CtrlState::released, {0x57}},
        {SDL_SCANCODE_LSHIFT, KeyEdge::press, CtrlState::released, {0x2A}},
        {SDL_SCANCODE_RCTRL, KeyEdge::release, CtrlState::held, {0xE0, 0x9D}},
        {SDL_SCANCODE_UP, KeyEdge::press, CtrlState::released, {0xE0, 0x48}},
        {SDL_SCANCODE_KP_8, KeyEdge::press, CtrlState::released, {0x48}},
        {SDL_SCANCODE_KP_ENTER, KeyEdge::press, CtrlState::released, {0xE0, 0x1C}},
        {SDL_SCANCODE_DELETE, KeyEdge::release, CtrlState::released, {0xE0, 0xD3}},
        {SDL_SCANCODE_PAUSE,
         KeyEdge::press,
         CtrlState::released,
         {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {SDL_SCANCODE_PAUSE, KeyEdge::press, CtrlState::held, {0xE0, 0x46, 0xE0, 0xC6}},
        {SDL_SCANCODE_PAUSE, KeyEdge::release, CtrlState::held, {}},
        {SDL_SCANCODE_F13, KeyEdge::press, CtrlState::released, {}},
    };
    for (const StrokeCase& stroke : cases) {
        EXPECT_EQ(scanCodeBytes(stroke.scancode, stroke.edge, stroke.ctrl), stroke.bytes)
            << SDL_GetScancodeName(stroke.scancode);
    }
}

TEST(WindowKeys, EveryKeyHasItsOwnMakeCodeExceptTheTwoPlacesOfBackslash) {
    std::vector<Bytes> seen;
    for (int code = SDL_SCANCODE_UNKNOWN; code < SDL_NUM_SCANCODES; ++code) {
        const auto scancode = static_cast<SDL_Scancode>(code);
        // The non-US hash key shares Backslash's code, and Pause sends a whole sequence instead of
        // a single make code, so neither is compared or counted.
        if (scancode == SDL_SCANCODE_NONUSHASH || scancode == SDL_SCANCODE_PAUSE) continue;
        const Bytes bytes = scanCodeBytes(scancode, KeyEdge::press, CtrlState::released);
        // Scancodes without a key code give an empty list and would otherwise all clash with each
        // other.
        if (bytes.empty()) continue;
        for (const Bytes& other : seen) EXPECT_NE(bytes, other) << SDL_GetScancodeName(scancode);
        seen.push_back(bytes);
    }
    // Uniqueness alone would not notice a key lost from the mapping; the count does. It has to
    // change whenever a key is added or removed.
    EXPECT_EQ(seen.size(), 103U);
}

// The window's strokes through the machine's keyboard interrupt, read back through int 16h.
class WindowKeysOnTheMachine : public ::testing::Test {
  protected:
    // The Ctrl state is read before the stroke and updated after it, so it describes the keys
    // already down. Only left Ctrl is followed: with right Ctrl held, Pause would still be encoded
    // as plain Pause here.
    void stroke(SDL_Scancode scancode, KeyEdge edge) {
        const CtrlState ctrl = ctrlHeld_ ? CtrlState::held : CtrlState::released;
        for (const std::uint8_t byte : scanCodeBytes(scancode, edge, ctrl)) {
            machine_.keyboard().receive(byte);
        }
        if (scancode == SDL_SCANCODE_LCTRL) ctrlHeld_ = edge == KeyEdge::press;
    }
    void tap(SDL_Scancode scancode) {
        stroke(scancode, KeyEdge::press);
        stroke(scancode, KeyEdge::release);
    }
    // Int 16h function 10h: the next key word of the enhanced keyboard.
    std::uint16_t nextKey() {
        // AX 1000h selects function 10h in AH. The answer replaces it, with the scan code in AH
        // and the character in AL: 1F73h is key 1Fh with 's', 73h.
        pc::Registers registers;
        registers.ax = 0x1000;
        machine_.interrupt(0x16, registers);
        return registers.ax;
    }

    pc::Machine machine_;
    bool ctrlHeld_ = false;
};

TEST_F(WindowKeysOnTheMachine, ShiftCtrlAndTheSeparateKeysGiveTheBiosKeyWords) {
    // Ctrl-Break empties the type-ahead buffer before it stores its entry, so it comes first.
    stroke(SDL_SCANCODE_LCTRL, KeyEdge::press);
    // Left Ctrl is still down, so the press sends E0h 46h E0h C6h and the release sends nothing.
    tap(SDL_SCANCODE_PAUSE);
    stroke(SDL_SCANCODE_LCTRL, KeyEdge::release);
    tap(SDL_SCANCODE_S);
    stroke(SDL_SCANCODE_LSHIFT, KeyEdge::press);
    tap(SDL_SCANCODE_S);
    stroke(SDL_SCANCODE_LSHIFT, KeyEdge::release);
    stroke(SDL_SCANCODE_LCTRL, KeyEdge::press);
    tap(SDL_SCANCODE_C);
    stroke(SDL_SCANCODE_LCTRL, KeyEdge::release);
    tap(SDL_SCANCODE_F1);
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_KP_ENTER);
    tap(SDL_SCANCODE_ESCAPE);
    // Words come back in the order the keys were struck, one per call, so these lines must follow
    // the strokes above. Shift and Ctrl strokes add no word of their own.
    EXPECT_EQ(nextKey(), 0x0000);  // Ctrl-Break
    EXPECT_EQ(nextKey(), 0x1F73);  // s
    EXPECT_EQ(nextKey(), 0x1F53);  // S
    EXPECT_EQ(nextKey(), 0x2E03);  // Ctrl+C
    EXPECT_EQ(nextKey(), 0x3B00);  // F1
    EXPECT_EQ(nextKey(), 0x4BE0);  // the grey Left
    EXPECT_EQ(nextKey(), 0xE00D);  // the keypad's Enter
    EXPECT_EQ(nextKey(), 0x011B);  // Esc
}

}  // namespace

/*
 * Plays sequences of key events through host::WindowKeyFilter and compares two results: the scan
 * code bytes it passes on and the window hotkeys it takes. Helper functions build the events, and
 * expectSequence feeds them in order to one filter and gathers what each step returns. The filter
 * carries state from event to event, so the order inside a sequence is what is tested. The tables
 * pin down one central rule: a modifier's press is held back until later events show whether it
 * belongs to a hotkey.
 */
#include "host/window/window_key_filter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using host::KeyRepeat;
using host::WindowHotkey;
using Bytes = std::vector<std::uint8_t>;

// One key event of the window: down (first or repeat) or up, with SDL's modifier state.
struct KeyEvent {
    // Down and again both end in press() and differ only in the KeyRepeat passed; up ends in
    // release().
    enum class Kind { down, again, up };
    Kind kind;
    SDL_Scancode scancode;
    // Kept as an int because combining two SDL_Keymod values with | gives an int; expectSequence
    // casts it back. In the tables a modifier's own down already carries its bit, and the value
    // given to an up is not used, since release() takes no modifier state.
    int held = KMOD_NONE;
};
KeyEvent down(SDL_Scancode scancode, int held = KMOD_NONE) {
    return {KeyEvent::Kind::down, scancode, held};
}
KeyEvent again(SDL_Scancode scancode, int held = KMOD_NONE) {
    return {KeyEvent::Kind::again, scancode, held};
}
KeyEvent up(SDL_Scancode scancode, int held = KMOD_NONE) {
    return {KeyEvent::Kind::up, scancode, held};
}

// The expected bytes are one run for the whole sequence, so a case fixes their order but not which
// event produced each byte. An empty list means that nothing of that sort may come out.
struct FilterCase {
    std::string what;
    std::vector<KeyEvent> events;
    Bytes bytes;
    std::vector<WindowHotkey> hotkeys;
};

// Every event of the sequence through one filter: all the bytes sent, and the hotkeys taken.
void expectSequence(const FilterCase& sequence) {
    // Each sequence needs a new filter: some end with keys still down, as Alt+F4 does, and that
    // state would leak into the next case.
    host::WindowKeyFilter filter;
    Bytes bytes;
    std::vector<WindowHotkey> hotkeys;
    for (const KeyEvent& event : sequence.events) {
        const auto held = static_cast<SDL_Keymod>(event.held);
        const host::KeyEffect effect = event.kind == KeyEvent::Kind::up
                                           ? filter.release(event.scancode)
                                       : event.kind == KeyEvent::Kind::down
                                           ? filter.press(event.scancode, held, KeyRepeat::first)
                                           : filter.press(event.scancode, held, KeyRepeat::repeat);
        bytes.insert(bytes.end(), effect.bytes.begin(), effect.bytes.end());
        // Events without a hotkey are left out of the list, so a hotkey that fires twice shows up
        // as one entry too many.
        if (effect.hotkey != WindowHotkey::none) hotkeys.push_back(effect.hotkey);
    }
    // Both checks are EXPECTs, so a wrong byte run does not hide a wrong hotkey list, and the
    // remaining cases still run.
    EXPECT_EQ(bytes, sequence.bytes) << sequence.what;
    EXPECT_EQ(hotkeys, sequence.hotkeys) << sequence.what;
}

// These name the left-hand modifiers; cases about the right-hand ones spell out the SDL constant.
constexpr int alt = KMOD_LALT;
constexpr int ctrl = KMOD_LCTRL;
constexpr int shift = KMOD_LSHIFT;

// With Alt+Enter, Alt's press is held back, Enter turns the pair into a hotkey, and from then on
// both releases must be swallowed too, or the keyboard would see a key go up that never went down.
// The releases may come in either order, as the right Alt case shows. The last case checks that
// the swallowing ends with the release: Enter pressed again without Alt gives 1Ch, then 9Ch, which
// is 1Ch + 80h.
TEST(WindowKeyFilter, HotkeysAndTheModifiersHeldForThemNeverReachTheKeyboard) {
    const std::vector<FilterCase> cases{
        {"Alt+Enter",
         {down(SDL_SCANCODE_LALT, alt), down(SDL_SCANCODE_RETURN, alt),
          up(SDL_SCANCODE_RETURN, alt), up(SDL_SCANCODE_LALT)},
         {},
         {WindowHotkey::fullScreen}},
        {"right Alt with the keypad's Enter",
         {down(SDL_SCANCODE_RALT, KMOD_RALT), down(SDL_SCANCODE_KP_ENTER, KMOD_RALT),
          up(SDL_SCANCODE_RALT), up(SDL_SCANCODE_KP_ENTER)},
         {},
         {WindowHotkey::fullScreen}},
        {"Alt+F4",
         {down(SDL_SCANCODE_LALT, alt), down(SDL_SCANCODE_F4, alt)},
         {},
         {WindowHotkey::close}},
        {"F12 alone and with Shift and Alt held",
         {down(SDL_SCANCODE_F12), up(SDL_SCANCODE_F12), down(SDL_SCANCODE_LSHIFT, shift),
          down(SDL_SCANCODE_RALT, shift | KMOD_RALT), down(SDL_SCANCODE_F12, shift | KMOD_RALT),
          up(SDL_SCANCODE_F12), up(SDL_SCANCODE_RALT), up(SDL_SCANCODE_LSHIFT)},
         {},
         {WindowHotkey::screenshot, WindowHotkey::screenshot}},
        {"Ctrl+F11 and Ctrl+F12, the pace's",
         {down(SDL_SCANCODE_RCTRL, KMOD_RCTRL), down(SDL_SCANCODE_F11, KMOD_RCTRL),
          up(SDL_SCANCODE_F11, KMOD_RCTRL), down(SDL_SCANCODE_F12, KMOD_RCTRL),
          up(SDL_SCANCODE_F12, KMOD_RCTRL), up(SDL_SCANCODE_RCTRL)},
         {},
         {WindowHotkey::slower, WindowHotkey::faster}},
        {"a hotkey held acts once; its key's repeats go nowhere, after Alt is up too",
         {down(SDL_SCANCODE_LALT, alt), down(SDL_SCANCODE_RETURN, alt),
          again(SDL_SCANCODE_RETURN, alt), again(SDL_SCANCODE_LALT, alt), up(SDL_SCANCODE_LALT),
          again(SDL_SCANCODE_RETURN), up(SDL_SCANCODE_RETURN)},
         {},
         {WindowHotkey::fullScreen}},
        {"Ctrl+Alt+Enter drops both modifiers",
         {down(SDL_SCANCODE_LCTRL, ctrl), down(SDL_SCANCODE_LALT, ctrl | alt),
          down(SDL_SCANCODE_RETURN, ctrl | alt), up(SDL_SCANCODE_LCTRL, alt), up(SDL_SCANCODE_LALT),
          up(SDL_SCANCODE_RETURN)},
         {},
         {WindowHotkey::fullScreen}},
        {"the same key again after a hotkey is a key",
         {down(SDL_SCANCODE_LALT, alt), down(SDL_SCANCODE_RETURN, alt),
          up(SDL_SCANCODE_RETURN, alt), up(SDL_SCANCODE_LALT), down(SDL_SCANCODE_RETURN),
          up(SDL_SCANCODE_RETURN)},
         {0x1C, 0x9C},
         {WindowHotkey::fullScreen}},
    };
    for (const FilterCase& sequence : cases) expectSequence(sequence);
}

// Shift+A shows the delay: nothing goes out on Shift's press, then A's press gives 2Ah 1Eh
// together, and the releases give 9Eh and AAh. If no other key follows, the modifier's own release
// sends both halves, 38h B8h for left Alt.
TEST(WindowKeyFilter, HeldModifiersGoFirstWhenTheNextKeyIsNoHotkey) {
    // Each modifier is tracked on its own. Ctrl sent along with C must still send its release 9Dh
    // after a later Alt+Enter, or it would stay down for the keyboard, while the Alt of that
    // hotkey leaves no byte. Likewise, A's release beside a held-back Alt sends just 9Eh and
    // leaves Alt waiting for Enter.
    const std::vector<FilterCase> cases{
        {"Shift+A",
         {down(SDL_SCANCODE_LSHIFT, shift), down(SDL_SCANCODE_A, shift), up(SDL_SCANCODE_A, shift),
          up(SDL_SCANCODE_LSHIFT)},
         {0x2A, 0x1E, 0x9E, 0xAA},
         {}},
        {"Ctrl and Shift in the order they went down",
         {down(SDL_SCANCODE_RCTRL, KMOD_RCTRL), down(SDL_SCANCODE_RSHIFT, KMOD_RCTRL | KMOD_RSHIFT),
          down(SDL_SCANCODE_HOME, KMOD_RCTRL | KMOD_RSHIFT)},
         {0xE0, 0x1D, 0x36, 0xE0, 0x47},
         {}},
        {"Shift+Enter and Alt+Tab are keys",
         {down(SDL_SCANCODE_LSHIFT, shift), down(SDL_SCANCODE_RETURN, shift),
          up(SDL_SCANCODE_RETURN, shift), up(SDL_SCANCODE_LSHIFT), down(SDL_SCANCODE_LALT, alt),
          down(SDL_SCANCODE_TAB, alt)},
         {0x2A, 0x1C, 0x9C, 0xAA, 0x38, 0x0F},
         {}},
        {"F4 without Alt", {down(SDL_SCANCODE_F4), up(SDL_SCANCODE_F4)}, {0x3E, 0xBE}, {}},
        {"a modifier alone: its press, then its release",
         {down(SDL_SCANCODE_LALT, alt), up(SDL_SCANCODE_LALT), down(SDL_SCANCODE_LGUI, KMOD_LGUI),
          up(SDL_SCANCODE_LGUI)},
         {0x38, 0xB8, 0xE0, 0x5B, 0xE0, 0xDB},
         {}},
        {"a modifier alone beside Alt held back: it goes, Alt stays back for Enter",
         {down(SDL_SCANCODE_LALT, alt), down(SDL_SCANCODE_LSHIFT, alt | shift),
          up(SDL_SCANCODE_LSHIFT, alt), down(SDL_SCANCODE_RETURN, alt)},
         {0x2A, 0xAA},
         {WindowHotkey::fullScreen}},
        {"a modifier sent with an earlier key is released as usual beside a hotkey",
         {down(SDL_SCANCODE_LCTRL, ctrl), down(SDL_SCANCODE_C, ctrl), up(SDL_SCANCODE_C, ctrl),
          down(SDL_SCANCODE_LALT, ctrl | alt), down(SDL_SCANCODE_RETURN, ctrl | alt),
          up(SDL_SCANCODE_RETURN, ctrl | alt), up(SDL_SCANCODE_LALT, ctrl), up(SDL_SCANCODE_LCTRL)},
         {0x1D, 0x2E, 0xAE, 0x9D},
         {WindowHotkey::fullScreen}},
        {"a release decides nothing about a modifier held back",
         {down(SDL_SCANCODE_A), down(SDL_SCANCODE_LALT, alt), up(SDL_SCANCODE_A, alt),
          down(SDL_SCANCODE_RETURN, alt)},
         {0x1E, 0x9E},
         {WindowHotkey::fullScreen}},
    };
    for (const FilterCase& sequence : cases) expectSequence(sequence);
}

// A repeat sends the make code again without a release between, so one press and two repeats of A
// give 1Eh three times. A modifier repeats only once its press has gone out: Shift gives nothing
// at first, then 2Ah with A, then 2Ah again for the later repeat. Pause sends its whole sequence
// on the press, which is why neither its repeat nor its release adds bytes.
TEST(WindowKeyFilter, TypematicRepeatAndCtrlBreakAsBefore) {
    const std::vector<FilterCase> cases{
        {"a key held repeats its make code",
         {down(SDL_SCANCODE_A), again(SDL_SCANCODE_A), again(SDL_SCANCODE_A), up(SDL_SCANCODE_A)},
         {0x1E, 0x1E, 0x1E, 0x9E},
         {}},
        {"a modifier's repeat while held back is not sent",
         {down(SDL_SCANCODE_LSHIFT, shift), again(SDL_SCANCODE_LSHIFT, shift),
          down(SDL_SCANCODE_A, shift), again(SDL_SCANCODE_LSHIFT, shift)},
         {0x2A, 0x1E, 0x2A},
         {}},
        {"Ctrl+Pause is Ctrl-Break after the Ctrl held back, and does not repeat",
         {down(SDL_SCANCODE_LCTRL, ctrl), down(SDL_SCANCODE_PAUSE, ctrl),
          again(SDL_SCANCODE_PAUSE, ctrl), up(SDL_SCANCODE_PAUSE, ctrl), up(SDL_SCANCODE_LCTRL)},
         {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D},
         {}},
        {"Pause alone",
         {down(SDL_SCANCODE_PAUSE), up(SDL_SCANCODE_PAUSE)},
         {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5},
         {}},
    };
    for (const FilterCase& sequence : cases) expectSequence(sequence);
}

}  // namespace

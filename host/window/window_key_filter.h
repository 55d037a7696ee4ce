#pragma once

#include <SDL_keyboard.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <set>
#include <vector>

namespace host {

// The key combinations that the window keeps for itself.
enum class WindowHotkey { none, fullScreen, screenshot, slower, faster, close };

// Whether a key press is the key going down or the keyboard's typematic repeat of it.
enum class KeyRepeat { first, repeat };

// What one key event of the window comes to: the bytes for the emulated keyboard, in order,
// and the window's own hotkey, if it was one.
struct KeyEffect {
    std::vector<std::uint8_t> bytes;
    WindowHotkey hotkey = WindowHotkey::none;
    friend bool operator==(const KeyEffect&, const KeyEffect&) = default;
};

// Sorts the window's key events into the emulated keyboard's scan codes and the window's
// hotkeys (Alt+Enter, F12, Alt+F4), none of which the emulated keyboard may see, modifiers
// included: a program that waits for any make code would take the Alt of Alt+Enter as a key.
// So a modifier's press (Shift, Ctrl, Alt, the Windows keys, left or right) is held back
// until the next key shows what it belongs to. A hotkey drops the held modifiers, their
// releases, and its own key's repeats and release; any other key sends the held make codes
// first, in the order they went down, then its own. A modifier that goes up while still held
// back is sent as a press and a release.
class WindowKeyFilter {
  public:
    // held: the modifier state that SDL gives with the press.
    KeyEffect press(SDL_Scancode scancode, SDL_Keymod held, KeyRepeat repeat);
    KeyEffect release(SDL_Scancode scancode);

  private:
    KeyEffect repeated(SDL_Scancode scancode, SDL_Keymod held);
    KeyEffect sent(SDL_Scancode scancode, SDL_Keymod held);
    bool heldBack(SDL_Scancode scancode) const;

    // Modifier presses not yet sent, in the order they went down.
    std::vector<SDL_Scancode> heldBack_;
    // The keys whose press went to a hotkey, whose repeats and release go nowhere either.
    std::set<SDL_Scancode> taken_;
};

}  // namespace host

#include "host/window/window_key_filter.h"

#include <algorithm>
#include <array>

#include "host/window/window_keys.h"

namespace host {

namespace {

constexpr auto modifierKeys = std::to_array<SDL_Scancode>({
    SDL_SCANCODE_LSHIFT,
    SDL_SCANCODE_RSHIFT,
    SDL_SCANCODE_LCTRL,
    SDL_SCANCODE_RCTRL,
    SDL_SCANCODE_LALT,
    SDL_SCANCODE_RALT,
    SDL_SCANCODE_LGUI,
    SDL_SCANCODE_RGUI,
});

bool isModifier(SDL_Scancode scancode) {
    return std::ranges::find(modifierKeys, scancode) != modifierKeys.end();
}

// F12 is the screenshot whatever is held with it, but Ctrl: Ctrl+F11 and Ctrl+F12 are the
// pace's, as PC emulators have them.
WindowHotkey hotkeyOf(SDL_Scancode scancode, SDL_Keymod held) {
    const bool alt = (held & KMOD_ALT) != 0;
    const bool ctrl = (held & KMOD_CTRL) != 0;
    switch (scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return alt ? WindowHotkey::fullScreen : WindowHotkey::none;
        case SDL_SCANCODE_F4:
            return alt ? WindowHotkey::close : WindowHotkey::none;
        case SDL_SCANCODE_F11:
            return ctrl ? WindowHotkey::slower : WindowHotkey::none;
        case SDL_SCANCODE_F12:
            return ctrl ? WindowHotkey::faster : WindowHotkey::screenshot;
        default:
            return WindowHotkey::none;
    }
}

void append(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
}

}  // namespace

KeyEffect WindowKeyFilter::press(SDL_Scancode scancode, SDL_Keymod held, KeyRepeat repeat) {
    if (repeat == KeyRepeat::repeat) return repeated(scancode, held);
    // A key that goes down again starts afresh, whatever became of its last press.
    taken_.erase(scancode);
    if (isModifier(scancode)) {
        if (!heldBack(scancode)) heldBack_.push_back(scancode);
        return {};
    }
    const WindowHotkey hotkey = hotkeyOf(scancode, held);
    if (hotkey == WindowHotkey::none) return sent(scancode, held);
    taken_.insert(scancode);
    taken_.insert(heldBack_.begin(), heldBack_.end());
    heldBack_.clear();
    return {{}, hotkey};
}

// The typematic repeat sends the make code again, but a hotkey acts once, and Pause does not
// repeat. A modifier's repeat decides nothing about the modifiers held back beside it.
KeyEffect WindowKeyFilter::repeated(SDL_Scancode scancode, SDL_Keymod held) {
    if (taken_.contains(scancode) || heldBack(scancode) || scancode == SDL_SCANCODE_PAUSE) {
        return {};
    }
    if (isModifier(scancode)) return {scanCodeBytes(scancode, KeyEdge::press, CtrlState::released)};
    return sent(scancode, held);
}

// A key that is no hotkey: the modifiers held back were not part of one.
KeyEffect WindowKeyFilter::sent(SDL_Scancode scancode, SDL_Keymod held) {
    KeyEffect effect;
    for (const SDL_Scancode modifier : heldBack_) {
        append(effect.bytes, scanCodeBytes(modifier, KeyEdge::press, CtrlState::released));
    }
    heldBack_.clear();
    const CtrlState ctrl = (held & KMOD_CTRL) != 0 ? CtrlState::held : CtrlState::released;
    append(effect.bytes, scanCodeBytes(scancode, KeyEdge::press, ctrl));
    return effect;
}

KeyEffect WindowKeyFilter::release(SDL_Scancode scancode) {
    if (taken_.erase(scancode) > 0) return {};
    KeyEffect effect;
    if (const auto held = std::ranges::find(heldBack_, scancode); held != heldBack_.end()) {
        heldBack_.erase(held);
        effect.bytes = scanCodeBytes(scancode, KeyEdge::press, CtrlState::released);
    }
    append(effect.bytes, scanCodeBytes(scancode, KeyEdge::release, CtrlState::released));
    return effect;
}

bool WindowKeyFilter::heldBack(SDL_Scancode scancode) const {
    return std::ranges::find(heldBack_, scancode) != heldBack_.end();
}

}  // namespace host

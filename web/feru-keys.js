'use strict';
// The keyboard of the emulated PC: keys typed anywhere on the page while a program runs, but
// never those of a form field or the browser's own, and the on-screen keys for touch screens.
// Loaded after feru-page.js, whose run (machine), canvas and pace line it uses.

// DOM key codes to make codes of scan code set 1 (US layout); extended keys carry the E0h
// prefix. Break codes are the make code with bit 7 set.
const MAKE = {
  Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06,
  Digit6: 0x07, Digit7: 0x08, Digit8: 0x09, Digit9: 0x0A, Digit0: 0x0B, Minus: 0x0C,
  Equal: 0x0D, Backspace: 0x0E, Tab: 0x0F, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13,
  KeyT: 0x14, KeyY: 0x15, KeyU: 0x16, KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1A,
  BracketRight: 0x1B, Enter: 0x1C, ControlLeft: 0x1D, KeyA: 0x1E, KeyS: 0x1F, KeyD: 0x20,
  KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27,
  Quote: 0x28, Backquote: 0x29, ShiftLeft: 0x2A, Backslash: 0x2B, KeyZ: 0x2C, KeyX: 0x2D,
  KeyC: 0x2E, KeyV: 0x2F, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34,
  Slash: 0x35, ShiftRight: 0x36, NumpadMultiply: 0x37, AltLeft: 0x38, Space: 0x39,
  CapsLock: 0x3A, F1: 0x3B, F2: 0x3C, F3: 0x3D, F4: 0x3E, F5: 0x3F, F6: 0x40, F7: 0x41,
  F8: 0x42, F9: 0x43, F10: 0x44, NumLock: 0x45, ScrollLock: 0x46, Numpad7: 0x47,
  Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4A, Numpad4: 0x4B, Numpad5: 0x4C,
  Numpad6: 0x4D, NumpadAdd: 0x4E, Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52,
  NumpadDecimal: 0x53, IntlBackslash: 0x56, F11: 0x57, F12: 0x58,
};
const EXTENDED = {
  NumpadEnter: 0x1C, ControlRight: 0x1D, NumpadDivide: 0x35, AltRight: 0x38, Home: 0x47,
  ArrowUp: 0x48, PageUp: 0x49, ArrowLeft: 0x4B, ArrowRight: 0x4D, End: 0x4F, ArrowDown: 0x50,
  PageDown: 0x51, Insert: 0x52, Delete: 0x53, MetaLeft: 0x5B, MetaRight: 0x5C,
  ContextMenu: 0x5D,
};
// The Pause key has no break code; with Ctrl held it is Ctrl-Break.
const PAUSE = [0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5];
const CTRL_BREAK = [0xE0, 0x46, 0xE0, 0xC6];

// The browser's own keys (reload, address bar, full screen, closing the tab, history, tools):
// they keep their meaning and never reach the program. Tab moves the focus, so that the
// keyboard can leave the screen.
const BROWSER_KEYS = new Set(['Tab', 'F5', 'F11', 'F12', 'Ctrl+KeyR', 'Ctrl+KeyL', 'Ctrl+KeyW',
  'Ctrl+KeyT', 'Ctrl+KeyN', 'Ctrl+KeyQ', 'Ctrl+F4', 'Ctrl+Tab', 'Ctrl+PageUp',
  'Ctrl+PageDown', 'Alt+ArrowLeft', 'Alt+ArrowRight', 'Alt+KeyD', 'Alt+F4']);

function browserKey(event) {
  if (event.metaKey && event.code !== 'MetaLeft' && event.code !== 'MetaRight') return true;
  if (BROWSER_KEYS.has(event.code)) return !(event.ctrlKey && /^F1[12]$/.test(event.code));
  const modifier = event.ctrlKey ? 'Ctrl+' : event.altKey ? 'Alt+' : '';
  return modifier !== '' && BROWSER_KEYS.has(modifier + event.code);
}

// Where a key stays with the page: a field being typed in, or a button's own Enter and Space.
function pageKey(event) {
  const target = event.target;
  if (!(target instanceof Element)) return false;
  if (target.closest('input, select, textarea, [contenteditable]')) return true;
  return target.closest('button') !== null && (event.code === 'Enter' || event.code === 'Space');
}

// Keys whose make code the emulated keyboard has had and no break code yet, by DOM code: a
// key let go while the page had no focus must not stay down in the machine.
const held = new Set();

function sendCode(domCode, released) {
  const extended = domCode in EXTENDED;
  const code = extended ? EXTENDED[domCode] : MAKE[domCode];
  if (code === undefined) return false;
  if (extended) machine._feruScanCode(0xE0);
  machine._feruScanCode(released ? code | 0x80 : code);
  if (released) held.delete(domCode); else held.add(domCode);
  return true;
}

function releaseHeld() {
  if (machine) for (const domCode of [...held]) sendCode(domCode, true);
  held.clear();
}

function sendKey(event, released) {
  if (!machine || pageKey(event) || browserKey(event)) return;
  // The host's pace keys, as in the native window; they never reach the emulated keyboard.
  if (event.ctrlKey && (event.code === 'F11' || event.code === 'F12')) {
    event.preventDefault();
    if (!released) machine._feruStepPace(event.code === 'F12' ? 1 : 0);
    showPace();
    return;
  }
  if (event.code === 'Pause') {
    event.preventDefault();
    if (released) return;
    for (const byte of event.ctrlKey ? CTRL_BREAK : PAUSE) machine._feruScanCode(byte);
    return;
  }
  // A break code for a key the machine never had pressed would be a stray.
  if (released && !held.has(event.code)) return;
  if (sendCode(event.code, released)) event.preventDefault();
}
document.addEventListener('keydown', (e) => sendKey(e, false));
document.addEventListener('keyup', (e) => sendKey(e, true));
window.addEventListener('blur', releaseHeld);
canvas.addEventListener('blur', releaseHeld);
document.addEventListener('visibilitychange', releaseHeld);

// A tap on the screen gives it the focus, as a click does.
canvas.addEventListener('pointerdown', () => canvas.focus());

// The on-screen keys: each button's data-code is a key's DOM code, pressed while the finger is
// down; data-pace steps the pace as Ctrl+F11 (0) and Ctrl+F12 (1) do. The pointer's default is
// kept from the button, so the focus stays where it was (on the screen, as a rule).
function pressKey(button) {
  if (!machine) return;
  if (button.dataset.pace !== undefined) {
    machine._feruStepPace(Number(button.dataset.pace));
    showPace();
  } else {
    sendCode(button.dataset.code, false);
  }
}

function releaseKey(button) {
  if (machine && button.dataset.code !== undefined && held.has(button.dataset.code)) {
    sendCode(button.dataset.code, true);
  }
}

for (const button of document.querySelectorAll('#keys button')) {
  button.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    button.setPointerCapture(e.pointerId);
    pressKey(button);
  });
  button.addEventListener('pointerup', () => releaseKey(button));
  button.addEventListener('pointercancel', () => releaseKey(button));
  // Enter or Space on a focused key: a press and its release (a pointer's click has a detail).
  button.addEventListener('click', (e) => {
    if (e.detail !== 0) return;
    pressKey(button);
    releaseKey(button);
  });
}

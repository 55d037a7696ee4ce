#!/usr/bin/env bash
# The window's own keys never reach the emulated keyboard, modifiers included: key-witness
# writes out every make code that its keyboard interrupt saw (as FERU-3's pause sees them, which
# any make code ends). Alt+Enter into full screen and out, and F12, leave nothing; Shift+A and
# a lone Alt go through, the modifiers' make codes in their place; Alt+F4 closes the window as
# a normal end, its Alt unseen too.
source "$E2E_SOURCE/tests/e2e/lib/common.sh"
source "$lib/window.sh"

witness="$E2E_BIN/../tests/key-witness"
start_xvfb

# start_witness: key-witness in its window, its keyboard interrupt hooked.
start_witness() {
    start_in_window "$witness"
    watching() { grep -q '^watching' "$work/console"; }
    wait_until "key-witness starts watching" watching
}

# expect_make_codes WHAT CODES: the make codes that the witness wrote at its end.
expect_make_codes() {
    local seen
    seen=$(grep -o 'make codes:.*' "$work/console" | tr -d '\r')
    [ "$seen" = "make codes:$2" ] || fail "$1: '$seen', expected 'make codes:$2'"
}

start_witness
press alt+Return F12 alt+Return shift+a alt F1
wait_for_end "F1" 0
expect_make_codes "Alt+Enter, F12, Shift+A, Alt, F1" " 2A 1E 38 3B"
grep -qF "key-witness: screenshot $(pwd -P)/feru-0001.png" "$work/console" || fail "F12: no screenshot"

start_witness
press alt+F4
wait_for_end "Alt+F4" 0
expect_make_codes "Alt+F4" ""

finish

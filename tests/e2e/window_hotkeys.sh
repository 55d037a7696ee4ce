#!/usr/bin/env bash
# The window's own keys never reach the emulated keyboard, modifiers included: key-witness
# writes out every make code that its keyboard interrupt saw (as FERU-3's pause sees them, which
# any make code ends). Alt+Enter into full screen and out, F12, and Ctrl+F11 and Ctrl+F12 (the
# pace, which the title shows after the flashing warning), leave nothing; Shift+A and
# a lone Alt go through, the modifiers' make codes in their place; Alt+F4 closes the window as
# a normal end, its Alt unseen too.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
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

# title: the window's title as it stands.
title() { xdotool getwindowname "$window_id" 2>/dev/null; }
pace_keys="(Ctrl+F11 slower, Ctrl+F12 faster)"

start_witness
# The title says the flashing warning from its first setting on, before the pace.
case "$(title)" in
"key-witness - Warning: flashing colours"*"; Esc stops them - pace max $pace_keys") ;;
*) fail "the title at the start: '$(title)', expected the warning before the pace" ;;
esac
geometry() { xdotool getwindowgeometry "$window_id" 2>/dev/null | grep Geometry; }
windowed=$(geometry)
press alt+Return F12 alt+Return
# A key that comes while the window goes into full screen or out of it may be lost with its
# focus, as on any desktop: the next keys wait until the window is back, shown and focused
# (the screenshot's line says that F12, after the first Alt+Enter, has been taken).
screenshot_taken() { grep -qF "key-witness: screenshot $(pwd -P)/feru-0001.png" "$work/console"; }
wait_until "F12: a screenshot" screenshot_taken || fail "F12: no screenshot"
back_and_focused() {
    [ "$(geometry)" = "$windowed" ] &&
        xwininfo -id "$window_id" 2>/dev/null | grep -q 'Map State: IsViewable' &&
        xdotool windowfocus "$window_id" 2>/dev/null &&
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window_id" ]
}
wait_until "Alt+Enter twice: the window back" back_and_focused
# Ctrl+F11 from max is the 486, which the title says; Ctrl+F12 is max again.
press ctrl+F11
paced() { title | grep -qF "Esc stops them - pace of a 486 $pace_keys"; }
wait_until "Ctrl+F11: the title" paced
press ctrl+F12
unlimited() { title | grep -qF "Esc stops them - pace max $pace_keys"; }
wait_until "Ctrl+F12: the title" unlimited
press shift+a alt F1
wait_for_end "F1" 0
expect_make_codes "Alt+Enter, F12, Ctrl+F11, Ctrl+F12, Shift+A, Alt, F1" " 2A 1E 38 3B"

# FERU_WARNED=1: the warning has been read, and the title leaves it out.
FERU_WARNED=1 start_witness
[ "$(title)" = "key-witness - pace max $pace_keys" ] ||
    fail "FERU_WARNED=1: the title '$(title)'"
press alt+F4
wait_for_end "Alt+F4" 0
expect_make_codes "Alt+F4" ""

finish

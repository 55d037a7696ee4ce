#!/usr/bin/env bash
# FERU-3 in the window host on the sample block: Esc as soon as the status screen shows (the
# survey or the pause after it); in the endless loop C, F1, R, P and Esc as the window's
# picture shows them; closing the window in the endless loop.
source "$E2E_SOURCE/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/window.sh"

mkdir tiles && cd tiles
"$E2E_BIN/../tools/relief-tiles" sample . >/dev/null
start_xvfb

# Points of the window, a 4:3 picture of 640 x 480: the whole of it, and the top-right corner,
# which the drawing pass reaches last (its last tile is the top row's right one).
points='[(x, y) for x in range(8, 640, 40) for y in range(6, 480, 30)]'
last_drawn='(600, 30)'

# in_text_mode PREFIX: whether the snapshot at the end shows a text mode.
in_text_mode() {
    python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1]))["graphics"])' "$1.json"
}

FERU_SNAPSHOT="$work/early" start_in_window "$feru3"
wait_for_picture "status screen" <<PY
image.rgb(320, 300) == (0, 0, 170)
PY
press Escape
wait_for_end "Esc in the survey or the pause" 0
in_text_mode "$work/early" || fail "Esc in the survey or the pause: not back in text mode"

FERU_SNAPSHOT="$work/loop" start_in_window "$feru3"
wait_for_picture "the picture drawn" <<PY
image.rgb(*$last_drawn) != (0, 0, 0) and image.rgb(320, 300) != (0, 0, 170)
PY
# The endless loop changes the palette all the time: the picture's colours change.
capture before
wait_for_picture "the palette animated" <<PY
any(image.rgb(x, y) != __import__("xwd").read_xwd("$work/before.xwd").rgb(x, y) for x, y in $points)
PY

press c
wait_for_picture "C: the picture cleared" <<PY
all(image.rgb(x, y) == (0, 0, 0) for x, y in $points)
PY
# F1 is no command: the cleared screen stays black, since colour 0 is never animated, and R
# after it is taken as R, so that F1 neither ended the program nor held it.
press F1
sleep 0.5
capture after_f1
python3 - "$lib" "$work/after_f1.xwd" "$points" <<'PY' || fail "F1: the screen changed"
import sys
sys.path.insert(0, sys.argv[1])
import xwd
image = xwd.read_xwd(sys.argv[2])
assert all(image.rgb(x, y) == (0, 0, 0) for x, y in eval(sys.argv[3]))
PY

press r
wait_for_picture "R: the picture drawn again" <<PY
image.rgb(*$last_drawn) != (0, 0, 0)
PY

# P holds the program until the next key, which it takes, Esc included: the palette stands
# still, then the loop goes on.
palette_still() {
    capture held
    sleep 0.3
    capture still_held
    cmp -s "$work/held.xwd" "$work/still_held.xwd"
}
press p
wait_until "P: the palette stands still" palette_still
press Escape
wait_for_picture "Esc after P: the palette animated again" <<PY
any(image.rgb(x, y) != __import__("xwd").read_xwd("$work/held.xwd").rgb(x, y) for x, y in $points)
PY
kill -0 "$program_pid" 2>/dev/null || fail "Esc after P ended the program"

press Escape
wait_for_end "Esc in the endless loop" 0
in_text_mode "$work/loop" || fail "Esc in the endless loop: not back in text mode"

# SIGTERM ends the program, running flat out in its endless loop, through its normal end, with
# the status a shell gives for it (window_signals.sh has the other signals, under a window
# manager).
start_in_window "$feru3"
wait_for_picture "the picture drawn before SIGTERM" <<PY
image.rgb(*$last_drawn) != (0, 0, 0)
PY
kill -TERM "$(cat "$work/program.pid")"
wait_for_end "SIGTERM in the endless loop" 143

finish

#!/usr/bin/env bash
# FERU-3 in the window host on the sample block: Esc as soon as the status screen shows (the
# survey or the pause after it); in the endless loop C, F1, R, P and Esc as the window's
# picture shows them; closing the window in the endless loop.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/window.sh"

mkdir tiles && cd tiles
"$E2E_BIN/../tools/relief-tiles" sample . >/dev/null
start_xvfb

# Points of the window, a 4:3 picture of 640 x 480: the whole of it, and the top-right corner,
# which the drawing pass reaches last (its last tile is the top row's right one).
points='[(x, y) for x in range(8, 640, 40) for y in range(6, 480, 30)]'
last_drawn='(600, 30)'

# screenshot NAME: F12's screenshot of the emulated screen, once its line says it is written,
# as $work/NAME.png.
screenshot() {
    local taken
    taken=$(grep -c "screenshot .*\.png" "$work/console")
    press F12
    one_more() { [ "$(grep -c "screenshot .*\.png" "$work/console")" -gt "$taken" ]; }
    wait_until "F12: a screenshot" one_more || return
    mv "$(grep -o "screenshot .*\.png" "$work/console" | tail -n 1 | cut -d' ' -f2-)" "$work/$1.png"
}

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
# F1 is no command: the cleared screen stays black, since colour 0 is never animated, as the
# screenshot after it (F12, the window's, awaited by its line) shows whole; and R after it is
# taken as R, so that F1 neither ended the program nor held it.
press F1
screenshot after_f1 || exit 1
python3 - "$lib" "$work/after_f1.png" <<'PY' || fail "F1: the screen changed"
import sys
sys.path.insert(0, sys.argv[1])
import snapshot
shot = snapshot.read_png(sys.argv[2])
assert all(shot.rgb(x, y) == (0, 0, 0) for x in range(shot.width) for y in range(shot.height))
PY

press r
wait_for_picture "R: the picture drawn again" <<PY
image.rgb(*$last_drawn) != (0, 0, 0)
PY

# P holds the program until the next key, which it takes, Esc included: the palette stands
# still, two screenshots one after the other the same, then the loop goes on.
palette_still() {
    screenshot still_held || return
    python3 - "$lib" "$work/held.png" "$work/still_held.png" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import snapshot
held, still = (snapshot.read_png(name) for name in sys.argv[2:])
sys.exit(held.rgb_rows() != still.rgb_rows())
PY
    local same=$?
    mv "$work/still_held.png" "$work/held.png"
    return $same
}
press p
screenshot held || exit 1
wait_until "P: the palette stands still" palette_still
capture held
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

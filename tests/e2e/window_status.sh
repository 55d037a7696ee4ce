#!/usr/bin/env bash
# FERU-3 in the window host, held at the key prompt after a fatal report in its survey: the
# status screen in its colours, the window's picture against the F12 screenshot and the
# snapshot of the same moment, Alt+Enter and F12 kept from the emulated keyboard, and any other
# key, F1 included, taken by the prompt.
source "$E2E_SOURCE/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/window.sh"

# A field above 32767 in the second sample of the first tile: "Overflow", error 6.
mkdir tiles && cd tiles
printf '  10040000' >30089.30S

start_xvfb
FERU_SNAPSHOT="$work/end" start_in_window "$feru3"

wait_for_picture "status screen" <<'PY'
all(image.rgb(x, y) == (0, 0, 170) for x, y in [(5, 5), (320, 300), (630, 470)])
PY
# The report and the key prompt, light grey on blue.
wait_for_picture "fatal report" <<'PY'
any(image.rgb(x, y) == (170, 170, 170) for x in range(0, 640, 2) for y in range(0, 480, 2))
PY

capture window
press F12
screenshot_named() { grep -qF "FERU-3: screenshot $(pwd -P)/feru-0001.png" "$work/console"; }
wait_until "F12: a screenshot named" screenshot_named || cat "$work/console" >&2
press alt+Return
sleep 0.5
press alt+Return
sleep 0.5
# Had F12 or Alt+Enter reached the keyboard, the prompt would have taken it and ended the run.
kill -0 "$program_pid" 2>/dev/null || fail "F12 or Alt+Enter reached the program"

press F1
wait_for_end "F1 at the key prompt" 6
[ -s "$work/end.png" ] || fail "no snapshot"

# compare_window PNG: the 640 x 400 text picture fills the 4:3 window, each dot a block of the
# window's pixels; the window shows exactly what the picture holds.
compare_window() {
    python3 - "$lib" "$work/window.xwd" "$1" <<'PY' || fail "window picture and $1 differ"
import sys
sys.path.insert(0, sys.argv[1])
import snapshot, xwd
window = xwd.read_xwd(sys.argv[2])
shot = snapshot.read_png(sys.argv[3])
assert (shot.width, shot.height) == (640, 400), (shot.width, shot.height)
for y in range(4, 400, 5):
    for x in range(3, 640, 3):
        wx = (2 * x + 1) * window.width // (2 * shot.width)
        wy = (2 * y + 1) * window.height // (2 * shot.height)
        assert window.rgb(wx, wy) == shot.rgb(x, y), (x, y, window.rgb(wx, wy), shot.rgb(x, y))
colours = {shot.rgb(x, y) for x in range(640) for y in range(400)}
assert colours == {(0, 0, 170), (255, 255, 255), (170, 170, 170)}, colours
PY
}
compare_window feru-0001.png
compare_window "$work/end.png"

# With standard input redirected the keys come from there: the window opens, a line says so,
# and the end of the input ends the program normally at its first key poll, before the first
# sample.
FERU_VIDEO=window "$feru3" </dev/null >"$work/redirected.out" 2>"$work/redirected.err"
expect_status "window with redirected input" 0 $?
expect_one_line "window with redirected input" "$work/redirected.err" \
    "^FERU-3: keys are read from standard input, which is redirected, not from the window$"

finish

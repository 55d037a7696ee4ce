#!/usr/bin/env bash
# FERU-3 in the window host, held at the key prompt after a fatal report in its survey: the
# status screen in its colours, the window's picture against the F12 screenshot and the
# snapshot of the same moment, Alt+Enter and F12 kept from the emulated keyboard, and any other
# key, F1 included, taken by the prompt; a report drawn on the picture, printed after the end.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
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
# Alt+Enter into full screen and out, each awaited by its own effect on the window, the whole
# screen and then the window's own size again.
press alt+Return
wait_for_picture "Alt+Enter: full screen" <<<'(image.width, image.height) == (1024, 768)'
press alt+Return
wait_for_picture "Alt+Enter again: the window back" <<<'(image.width, image.height) == (640, 480)'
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

# A fault in the drawing pass: tile (30, 89) holds 100 samples, the others are missing and the
# survey creates them empty. Once it has come to the third, the second becomes a field of
# 40000, which the drawing pass reads after the pause: the report and its prompt are drawn on
# the 320x200 picture, black but for them (its first tile row's samples lie below the screen),
# in colour 7, which the gradient holds. The start mode, restored after the key, clears them;
# they are printed to the terminal the program was started from all the same.
cd "$work" && mkdir drawing && cd drawing
python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import feru3; feru3.write_tile(".", 30, 89, range(100))' "$lib"
start_in_window "$feru3"
wait_until "drawing: the survey past the second tile" test -e 30091.30S
printf '40000' >next.30S && mv next.30S 30090.30S
wait_for_picture "drawing: the report on the picture" <<'PY'
(0, 0, 170) not in (colours := {image.rgb(x, y) for x in range(0, image.width, 2)
                                for y in range(0, image.height, 2)}) and len(colours) > 1
PY
# The prompt drops the keys typed in its first fraction of a second: a key every half second.
answer_prompt() {
    kill -0 "$program_pid" 2>/dev/null || return 0
    press x
    sleep 0.5
    ! kill -0 "$program_pid" 2>/dev/null
}
wait_until "drawing: the key prompt answered" answer_prompt
wait_for_end "drawing: the report" 6
tr -d '\r' <"$work/console" | grep -v '^$' >"$work/drawing.printed"
python3 - "$work/drawing.printed" <<'PY' || fail "drawing: printed after the end: $(cat "$work/drawing.printed")"
import re, sys
lines = open(sys.argv[1]).read().splitlines()
assert len(lines) == 2, lines
assert re.fullmatch(r"Overflow in module FERU-3   at address [0-9A-F]{4}:[0-9A-F]{4}", lines[0])
assert lines[1] == "Hit any key to return to system"
PY

finish

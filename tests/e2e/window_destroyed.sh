#!/usr/bin/env bash
# FERU-3's window destroyed by another X client, as a window manager may (xdotool windowclose):
# the program ends as when the window is closed, with status 0, the final text screen printed
# where it was started and nothing else, no X error. Once in its endless loop, where the
# screen shows graphics and nothing is printed, and once held at the key prompt after a fatal
# report.
source "$E2E_SOURCE/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/window.sh"

start_xvfb

# destroy_window WHAT: the window destroyed from outside; the program ends with status 0.
destroy_window() {
    xdotool windowclose "$window_id"
    wait_for_end "$1" 0
}

# expect_console WHAT SNAPSHOT: what the program wrote to its terminal is exactly the rows of
# the snapshot's text screen from the first that is not blank to the last, trailing blanks
# trimmed; nothing when a graphics mode shows.
expect_console() {
    python3 - "$work/console" "$2.json" <<'PY' || fail "$1: not the final text screen: $(cat "$work/console")"
import json, sys
console = open(sys.argv[1], encoding="utf-8").read().replace("\r\n", "\n")
text = json.load(open(sys.argv[2]))["text"]
rows = [] if text is None else [row.rstrip() for row in text["cells"]]
shown = [n for n, row in enumerate(rows) if row]
expected = "".join(row + "\n" for row in rows[shown[0] : shown[-1] + 1]) if shown else ""
sys.exit(console != expected)
PY
}

mkdir loop && cd loop
"$E2E_BIN/../tools/relief-tiles" sample . >/dev/null
FERU_SNAPSHOT="$work/loop" start_in_window "$feru3"
# The top-right corner, which the drawing pass reaches last, and no blue of the status screen.
wait_for_picture "the picture drawn" <<PY
image.rgb(600, 30) != (0, 0, 0) and image.rgb(320, 300) != (0, 0, 170)
PY
destroy_window "destroyed in the endless loop"
expect_console "destroyed in the endless loop" "$work/loop"

# A field above 32767 in the second sample of the first tile: "Overflow", error 6.
mkdir ../fatal && cd ../fatal
printf '  10040000' >30089.30S
FERU_SNAPSHOT="$work/fatal" start_in_window "$feru3"
wait_for_picture "fatal report" <<'PY'
any(image.rgb(x, y) == (170, 170, 170) for x in range(0, 640, 2) for y in range(0, 480, 2))
PY
destroy_window "destroyed at the key prompt"
expect_console "destroyed at the key prompt" "$work/fatal"

finish

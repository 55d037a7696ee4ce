#!/usr/bin/env bash
# The terminal host on a terminal that can redefine its palette, as it says by answering an
# OSC 4 query (tmux does not): the picture drawn in palette entries and animated by OSC 4
# changes, and the palette given back with OSC 104, after the last change and before the
# alternate screen is left, on Esc and on each of the signals that end the program.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
feru3="$E2E_BIN/FERU-3"
# No core file from SIGQUIT.
ulimit -c 0

# A tile of twelve rows of four altitudes (a band of 30 samples each), the others missing: the
# passes are over at once, and the endless loop animates the four palette entries drawn. Rows
# enough that the terminal's cells show them: only the entries that cells show are sent.
mkdir tiles
row=$(for altitude in 100 200 300 400; do for _ in $(seq 30); do printf "%5d" "$altitude"; done; done)
for _ in $(seq 12); do printf '%s' "$row"; done >tiles/30091.30S
for end in esc TERM HUP INT QUIT; do
    if [ "$end" = esc ]; then expected=0; else expected=$((128 + $(kill -l "$end"))); fi
    status=$(python3 "$lib/answering_terminal.py" "$feru3" "$work/tiles" "$end" "$work/out" \
        "$patience_s") || { fail "$end: no animated palette, or no end"; continue; }
    expect_status "$end" "$expected" "$status"
    python3 - "$work/out" <<'PY' || fail "$end: the palette is not given back before the screen"
import re, sys
out = open(sys.argv[1], "rb").read()
last_change = max(m.start() for m in re.finditer(rb"\x1b\]4;\d+;rgb:", out))
reset = out.rfind(b"\x1b]104\x1b\\")
screen_left = out.rfind(b"\x1b[?1049l")
sys.exit(not (last_change < reset < screen_left))
PY
done
finish

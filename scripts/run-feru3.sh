#!/usr/bin/env bash
# make run: FERU-3 on the sample block, made once into BUILD/sample-block. Arguments after the
# build directory are passed on to FERU-3 (a tile name, for example).
#
# FERU-3 shows itself in a window when a display server is reachable, else on the terminal. Where
# neither can be had (no display, no controlling terminal), it runs without a front end, fed with
# as many key bytes as carry it through both passes and some turns of its palette animation, and
# the screen as it stood at the end is written as a picture (PNG) and a description (JSON).
set -eu
build=${1:-build}
shift || true
block="$build/sample-block"
if [ ! -e "$block/30091.30S" ]; then
    echo "Making the sample block (synthetic terrain) in $block"
    mkdir -p "$block"
    "$build/tools/make_sample_block" "$block"
fi
program=$(cd "$build/programs" && pwd)/FERU-3
snapshot=$(cd "$build" && pwd)/feru3-screen

if [ -n "${FERU_VIDEO:-}${DISPLAY:-}" ] || (: </dev/tty) 2>/dev/null; then
    echo "FERU-3 on the sample block. Keys: Esc ends, C clears, P pauses, R redraws, S recolours."
    cd "$block"
    exec "$program" "$@"
fi

# Each key poll takes one byte; 'x' is no command. Two passes of 6 tiles × (120 × 120 + 1)
# samples, then a thousand gradients of the endless loop, then the input ends: a normal end.
samples=$((2 * 6 * (120 * 120 + 1)))
echo "No display and no terminal: FERU-3 runs unseen through both passes and some animation."
(cd "$block" && head -c $((samples + 1000)) /dev/zero | tr '\0' x |
    FERU_VIDEO=none FERU_SNAPSHOT="$snapshot" "$program" "$@")
echo "The screen at the end: $snapshot.png (and $snapshot.json)."

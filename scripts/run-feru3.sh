#!/usr/bin/env bash
# make run: FERU-3 on the sample block, made once into BUILD/sample-block. Arguments after the
# build directory are passed on to FERU-3 (a tile name, for example).
#
# FERU-3 shows itself in a window when one opens, else on this terminal; each is tried by name,
# and a front end that cannot be had says why and exits with status 2 before anything runs. Where
# neither can be had, it runs without a front end, fed with as many key bytes as carry it through
# both passes and some turns of its palette animation, and the screen as it stood at the end is
# written as a picture (PNG) and a description (JSON). FERU_VIDEO, when set, is used as it is.
set -eu
build=${1:-build}
shift || true
block="$build/sample-block"
if [ ! -e "$block/30091.30S" ]; then
    echo "Making the sample block (synthetic terrain) in $block"
    mkdir -p "$block"
    "$build/tools/relief-tiles" sample "$block"
fi
program=$(cd "$build/programs" && pwd)/FERU-3
snapshot=$(cd "$build" && pwd)/feru3-screen
cd "$block"
keys="Keys: Esc ends, C clears, P pauses, R redraws, S recolours."

if [ -n "${FERU_VIDEO:-}" ]; then
    echo "make run: FERU-3 on the sample block (FERU_VIDEO=$FERU_VIDEO). $keys"
    exec "$program" "$@"
fi

# try FRONT-END WHERE: FERU-3 with that front end, its messages shown as they come; returns 3
# when the front end could not be opened (its reason was shown), else FERU-3's own status.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
try() {
    local video=$1 where=$2 status
    shift 2
    echo "make run: FERU-3 on the sample block $where (FERU_VIDEO=$video). $keys"
    { FERU_VIDEO=$video "$program" "$@" 2>&1 1>&3 3>&- | tee "$errors" >&2; } 3>&1
    status=${PIPESTATUS[0]}
    if [ $status -eq 2 ] && grep -q "FERU_VIDEO=$video: cannot" "$errors"; then return 3; fi
    return $status
}

status=0
try window "in a window" "$@" || status=$?
[ $status -eq 3 ] || exit $status
status=0
try terminal "on this terminal" "$@" || status=$?
[ $status -eq 3 ] || exit $status

# Each key poll takes one byte; 'x' is no command. Two passes of 6 tiles × (120 × 120 + 1)
# samples, then a thousand gradients of the endless loop, then the input ends: a normal end.
samples=$((2 * 6 * (120 * 120 + 1)))
echo "make run: no window and no terminal: FERU-3 runs unseen through both passes and some animation."
head -c $((samples + 1000)) /dev/zero | tr '\0' x |
    FERU_VIDEO=none FERU_SNAPSHOT="$snapshot" "$program" "$@"
echo "make run: the screen at the end: $snapshot.png (and $snapshot.json)."

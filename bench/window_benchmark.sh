#!/usr/bin/env bash
# The window host's refresh under load: FERU-2 (FERU-3 when FERU-2 is not built) on the sample
# block in a window of an X server of its own (Xvfb), left in its endless palette loop, which
# runs flat out, for some seconds. Prints the frames the window presented a second and the
# processor time of the window's thread a second of wall time. A benchmark: it prints figures
# and asserts nothing.
#
#     bench/window_benchmark.sh [BUILD [SECONDS]]
set -eu
build=$(cd "${1:-build}" && pwd)
seconds=${2:-6}
program="$build/programs/FERU-2"
[ -x "$program" ] || program="$build/programs/FERU-3"

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM HUP INT

"$build/tools/relief-tiles" sample "$work" >/dev/null
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display-number" 2>/dev/null &
xvfb_pid=$!
tries=600
until [ -s "$work/display-number" ] || [ $((tries -= 1)) -lt 0 ]; do sleep 0.05; done
[ -s "$work/display-number" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display-number")"

# A terminal (from script) as standard input, so that the program polls the window's keyboard
# and never runs out of redirected input.
(cd "$work" && FERU_VIDEO=window FERU_SPEED=max FERU_HOST_STATS=1 \
    script -qfec "echo \$\$ >$(printf '%q' "$work/pid"); exec $(printf '%q' "$program")" /dev/null \
        </dev/null >"$work/console" 2>&1) &
program_pid=$!
timeout 30 xdotool search --sync --name "^$(basename "$program") - " >/dev/null
sleep "$seconds"
# The window's own process: SIGTERM closes the window as the user would, and the host prints
# its figures on leaving.
kill -TERM "$(cat "$work/pid")"
wait "$program_pid" || true
program_pid=""
echo "$(basename "$program") in the window host for $seconds s under Xvfb:"
tr -d '\r' <"$work/console" | grep "frames presented" || { cat "$work/console"; exit 1; }

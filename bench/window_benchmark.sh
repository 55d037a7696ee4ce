#!/usr/bin/env bash
# The window host's refresh, under an X server of its own (Xvfb) for each case:
#   still:     FERU-3 at the 8088's pace in its survey, whose status screen changes seldom, in a
#              window of 1280 x 960;
#   palette:   FERU-2 (FERU-3 when FERU-2 is not built) flat out in its endless palette loop;
#   minimised: the same, its window minimised by a window manager (openbox).
# For each, over SECONDS of wall time: the processor time of the window's thread (the process's
# main thread) and of the whole process, each a share of one core, from /proc; and the frames
# that the window presented a second over its whole life (FERU_HOST_STATS=1). A benchmark: it
# prints figures and asserts nothing.
#
#     bench/window_benchmark.sh [BUILD [SECONDS]]
set -eu
build=$(cd "${1:-build}" && pwd)
seconds=${2:-6}
feru3="$build/programs/FERU-3"
flat_out="$build/programs/FERU-2"
[ -x "$flat_out" ] || flat_out="$feru3"
for tool in Xvfb xdotool xprop openbox script; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
script_pid=""
cleanup() {
    [ -s "$work/pid" ] && kill "$(cat "$work/pid")" 2>/dev/null
    [ -n "$script_pid" ] && kill "$script_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM HUP INT

"$build/tools/relief-tiles" sample "$work" >/dev/null
ticks_per_second=$(getconf CLK_TCK)

# within SECONDS COMMAND...: true once the command succeeds, false when it never has by then.
within() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.05
    done
}

start_xvfb() {
    rm -f "$work/display-number"
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display-number" 2>/dev/null &
    xvfb_pid=$!
    within 30 test -s "$work/display-number" || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$work/display-number")"
}

start_window_manager() {
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
    within 30 wm_running || { echo "openbox did not start" >&2; exit 1; }
}

# start PROGRAM SPEED: the program in its window, with a terminal (from script) as standard
# input, so that it polls the window's keyboard and never runs out of redirected input.
start() {
    rm -f "$work/pid"
    (cd "$work" && FERU_VIDEO=window FERU_SPEED="$2" FERU_WARNED=1 FERU_HOST_STATS=1 \
        script -qfec "echo \$\$ >$(printf '%q' "$work/pid"); exec $(printf '%q' "$1")" /dev/null \
            </dev/null >"$work/console" 2>&1) &
    script_pid=$!
    window=$(timeout 30 xdotool search --sync --name "^$(basename "$1") - " | head -n 1)
    [ -n "$window" ] || { echo "no window: $(cat "$work/console")" >&2; exit 1; }
}

# cpu_ticks TASK: the user and system time of /proc/PID/TASK (or the process), in clock ticks;
# fields 14 and 15, counted after the name in parentheses, which may hold blanks.
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$(cat "$work/pid")/$1")
    echo "${stat##*) }" | awk '{ print $12 + $13 }'
}

# measure: the window thread's and the whole process's processor time over the seconds.
measure() {
    local pid thread_before process_before
    pid=$(cat "$work/pid")
    thread_before=$(cpu_ticks "task/$pid/stat")
    process_before=$(cpu_ticks stat)
    sleep "$seconds"
    thread_share=$((100 * ($(cpu_ticks "task/$pid/stat") - thread_before) / (seconds * ticks_per_second)))
    process_share=$((100 * ($(cpu_ticks stat) - process_before) / (seconds * ticks_per_second)))
}

# finish CASE: SIGTERM closes the window as the user would; the host prints its figures on
# leaving.
finish() {
    kill -TERM "$(cat "$work/pid")"
    wait "$script_pid" || true
    script_pid=""
    rm -f "$work/pid"
    local frames
    frames=$(tr -d '\r' <"$work/console" | grep -o "[0-9.]* frames presented per second") ||
        { cat "$work/console"; exit 1; }
    printf '%-10s window thread %4d%%, process %4d%% of one core; %s\n' \
        "$1:" "$thread_share" "$process_share" "$frames"
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null || true
    wm_pid=""
    xvfb_pid=""
}

echo "The window host under Xvfb, $seconds s a case:"

start_xvfb
start "$feru3" 8088
xdotool windowsize --sync "$window" 1280 960
measure
finish "still"

start_xvfb
start "$flat_out" max
measure
finish "palette"

start_xvfb
start_window_manager
start "$flat_out" max
xdotool windowminimize --sync "$window"
measure
finish "minimised"

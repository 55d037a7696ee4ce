#!/usr/bin/env bash
# FERU-3's window destroyed by another X client, as a window manager may (xdotool windowclose):
# the program ends as when the window is closed, with status 0, the final text screen printed
# where it was started and nothing else, no X error. Once in its endless loop, where the
# screen shows graphics and nothing is printed, and once held at the key prompt after a fatal
# report; both without a window manager and under one (openbox), whose changes to the window
# as it goes once left SDL waiting for an event that never came.
source "$E2E_SOURCE/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/window.sh"

start_xvfb
"$E2E_BIN/../tools/relief-tiles" sample sample >/dev/null
mkdir fatal
# A field above 32767 in the second sample of the first tile: "Overflow", error 6.
printf '  10040000' >fatal/30089.30S

# destroyed WHERE: the window destroyed in the endless loop and at the key prompt; the program
# ends with status 0.
destroyed() {
    local where=$1
    cd "$work/sample"
    FERU_SNAPSHOT="$work/loop-$where" start_in_window "$feru3"
    # The top-right corner, which the drawing pass reaches last, and no blue of the status screen.
    wait_for_picture "$where: the picture drawn" <<PY
image.rgb(600, 30) != (0, 0, 0) and image.rgb(320, 300) != (0, 0, 170)
PY
    xdotool windowclose "$window_id"
    wait_for_end "$where: destroyed in the endless loop" 0
    expect_console "$where: destroyed in the endless loop" "$work/loop-$where"

    cd "$work/fatal"
    FERU_SNAPSHOT="$work/fatal-$where" start_in_window "$feru3"
    wait_for_picture "$where: fatal report" <<'PY'
any(image.rgb(x, y) == (170, 170, 170) for x in range(0, 640, 2) for y in range(0, 480, 2))
PY
    xdotool windowclose "$window_id"
    wait_for_end "$where: destroyed at the key prompt" 0
    expect_console "$where: destroyed at the key prompt" "$work/fatal-$where"
    cd "$work"
}

destroyed "without a window manager"
start_window_manager
destroyed "under openbox"

finish

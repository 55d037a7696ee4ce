#!/usr/bin/env bash
# FERU-3's window destroyed by another X client, as a window manager may (xdotool windowclose):
# the program ends as when the window is closed, with status 0, the final text screen printed
# where it was started and nothing else, no X error. Once in its endless loop, where the
# screen shows graphics and nothing is printed, and once held at the key prompt after a fatal
# report; both without a window manager and under one (openbox), whose changes to the window
# as it goes once left SDL waiting for an event that never came.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/window.sh"

start_xvfb
"$E2E_BIN/../tools/relief-tiles" sample sample >/dev/null
write_fatal_tile fatal

# destroyed WHERE: the window destroyed in the endless loop and at the key prompt; the program
# ends with status 0.
destroyed() {
    local where=$1
    cd "$work/sample"
    FERU_SNAPSHOT="$work/loop-$where" start_in_window "$feru3"
    wait_for_picture "$where: the picture drawn" <<<"$picture_drawn"
    xdotool windowclose "$window_id"
    wait_for_end "$where: destroyed in the endless loop" 0
    expect_console "$where: destroyed in the endless loop" "$work/loop-$where"

    cd "$work/fatal"
    FERU_SNAPSHOT="$work/fatal-$where" start_in_window "$feru3"
    wait_for_picture "$where: fatal report" <<<"$fatal_report_shown"
    xdotool windowclose "$window_id"
    wait_for_end "$where: destroyed at the key prompt" 0
    expect_console "$where: destroyed at the key prompt" "$work/fatal-$where"
    cd "$work"
}

destroyed "without a window manager"
start_window_manager
destroyed "under openbox"

finish

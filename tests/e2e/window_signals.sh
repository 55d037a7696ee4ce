#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end FERU-3 shown in a window (under a window manager, openbox)
# through its normal end: the window goes, the final text screen is printed where the program
# was started, the snapshot is written, and the status is the one a shell gives for the signal
# (143, 130, 129), as in the terminal. At the key prompt after a fatal report, and in the
# endless loop, where the program never waits and the screen shows graphics.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/window.sh"

start_xvfb
start_window_manager
"$E2E_BIN/../tools/relief-tiles" sample sample >/dev/null
write_fatal_tile fatal

# signalled WHERE SIGNAL STATUS: FERU-3 sent SIGNAL once it shows the key prompt (fatal) or its
# drawn picture (sample).
signalled() {
    local where=$1 signal=$2 expected=$3
    local what="SIG$signal at $where" name="$where-$signal"
    cd "$work/$where"
    FERU_SNAPSHOT="$work/$name" start_in_window "$feru3"
    local shown=$picture_drawn
    [ "$where" = fatal ] && shown=$fatal_report_shown
    wait_for_picture "$what: the screen to signal" <<<"$shown"
    kill -"$signal" "$(cat "$work/program.pid")"
    wait_for_end "$what" "$expected"
    expect_console "$what" "$work/$name"
    python3 - "$work/$name.json" "$expected" "$where" <<'PY' || fail "$what: snapshot"
import json, sys
state = json.load(open(sys.argv[1]))
assert state["exitStatus"] == int(sys.argv[2]), state["exitStatus"]
assert state["mode"] == (3 if sys.argv[3] == "fatal" else 0x13), state["mode"]
PY
    cd "$work"
}

for case in "fatal TERM 143" "fatal INT 130" "fatal HUP 129" "sample TERM 143"; do
    read -r where signal status <<<"$case"
    signalled "$where" "$signal" "$status"
done

finish

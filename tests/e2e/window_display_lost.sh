#!/usr/bin/env bash
# FERU-3's connection to the X server cut (xkill, as XKillClient does it): the program ends
# through its normal end all the same, the final text screen printed where it was started and
# then one line saying why, the snapshot written, with status 1, for a run cut off from
# outside. At the key prompt after a fatal report, and in the endless loop, where the screen
# shows graphics and the line is all that is printed.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/window.sh"
command -v xkill >/dev/null || { echo "xkill is missing: run scripts/install-deps.sh" >&2; exit 1; }

start_xvfb
"$E2E_BIN/../tools/relief-tiles" sample sample >/dev/null
write_fatal_tile fatal

# cut_off WHERE CONDITION: FERU-3 in the folder WHERE, its client killed once its window shows
# what the Python CONDITION on `image` says.
cut_off() {
    local where=$1 condition=$2
    cd "$work/$where"
    FERU_SNAPSHOT="$work/$where" start_in_window "$feru3"
    wait_for_picture "$where: the screen to cut off" <<<"$condition"
    xkill -id "$window_id" >/dev/null
    # Mesa's software rasteriser, where it is the first to find the connection broken (cut
    # between the window's own look at it and a frame's presentation), goes round a loop some
    # 2^32 times before it returns and the program meets the broken connection: the end is
    # waited for longer.
    patience_s=$((3 * patience_s)) wait_for_end "$where: cut off" 1
    expect_console "$where: cut off" "$work/$where" \
        "FERU-3: the connection to the display was lost"
    python3 - "$work/$where.json" <<'PY' || fail "$where: snapshot"
import json, sys
assert json.load(open(sys.argv[1]))["exitStatus"] == 1
PY
    cd "$work"
}

cut_off fatal "$fatal_report_shown"
cut_off sample "$picture_drawn"

finish

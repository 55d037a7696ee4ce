#!/usr/bin/env bash
# Unseen, SIGTERM, SIGINT and SIGHUP end FERU-3 through its normal end: the snapshot is written
# with the status a shell gives for the signal, and the text screen that nobody saw is on
# standard error (nothing in a graphics mode).
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"

# signalled NAME KEYS SIGNAL STATUS: FERU-3 in an empty directory NAME, where every tile is one
# sample, sent SIGNAL once it has taken KEYS keys and waits for the next.
signalled() {
    local name=$1 keys=$2 signal=$3 expected=$4 status
    mkdir "$name"
    status=$(python3 "$lib/signalled_run.py" "$feru3" "$name" "$keys" "$signal" "$work/$name" \
        "$patience_s") || {
        fail "$name: $status"
        return 1
    }
    expect_status "$name" "$expected" "$status"
    [ -s "$work/$name.out" ] && fail "$name: standard output: $(cat "$work/$name.out")"
    [ -s "$work/$name.png" ] || fail "$name: no snapshot picture"
}

# In the palette loop, 40 keys after an empty block's two passes of six samples each: the
# picture in mode 13h and a gradient loaded, nothing printed.
for case in "SIGTERM 143" "SIGINT 130" "SIGHUP 129"; do
    read -r signal status <<<"$case"
    signalled "loop-$signal" 40 "$signal" "$status" || continue
    expect_screen_rows "loop-$signal" "$work/loop-$signal.err"
    check "loop-$signal" "$work/loop-$signal.json" "$status" <<'PY'
import feru2
state = snapshot.read_json(sys.argv[1])
assert state["exitStatus"] == int(sys.argv[2]), state["exitStatus"]
assert (state["mode"], state["graphics"]) == (0x13, True), state["mode"]
dac = [tuple(rgb) for rgb in state["dac"]]
assert any(dac[i] != rgb for i, rgb in feru2.DEFAULT_PALETTE.items() if i > 0), "no gradient"
PY
done

# In the survey, waiting at the fourth tile: the status screen, which the snapshot shows and
# standard error holds.
signalled survey 3 SIGTERM 143 &&
    expect_screen_rows survey "$work/survey.err" \
        "                    READING DATA-FILE : 31089.30S" "" \
        "               MAX ALTITUDE :  0    MIN ALTITUDE :  0"
check survey "$work/survey.json" <<'PY'
state = snapshot.read_json(sys.argv[1])
assert (state["exitStatus"], state["mode"]) == (143, 3), (state["exitStatus"], state["mode"])
assert feru3.text_rows(state)[9].strip() == "READING DATA-FILE : 31089.30S"
PY

finish

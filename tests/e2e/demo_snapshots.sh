#!/usr/bin/env bash
# Each stage of the demo, snapshotted when its input runs out, reads back right: cells,
# attributes, cursor and picture of the text mode; indexes and palette of 320x200 and 360x480.
source "$E2E_SOURCE/tests/e2e/lib/common.sh"

for stage in text standard tall; do
    FERU_SNAPSHOT="$work/$stage" "$demo" $stage </dev/null >"$work/$stage.out" 2>"$work/$stage.err"
    expect_status "$stage" 0 $?
    [ -s "$work/$stage.err" ] && fail "$stage: standard error: $(cat "$work/$stage.err")"
    python3 "$lib/check_demo.py" $stage "$work/$stage" || fail "$stage: snapshot"
done

# Each byte of input ends one stage, and the end of input ends the show: one byte leaves the
# show in its 320x200 stage, two in the 360x480 one.
printf 'x' | FERU_SNAPSHOT="$work/one" "$demo" >/dev/null 2>&1
expect_status "whole show, one byte" 0 $?
python3 "$lib/check_demo.py" standard "$work/one" || fail "one byte: not the 320x200 stage"
printf 'xy' | FERU_SNAPSHOT="$work/two" "$demo" >/dev/null 2>&1
expect_status "whole show, two bytes" 0 $?
python3 "$lib/check_demo.py" tall "$work/two" || fail "two bytes: not the 360x480 stage"
# Esc ends the whole show in the stage it reaches.
printf '\033x' | FERU_SNAPSHOT="$work/escape" "$demo" >/dev/null 2>&1
expect_status "whole show, Esc" 0 $?
python3 "$lib/check_demo.py" text "$work/escape" || fail "Esc: not ended in the text stage"

finish

#!/usr/bin/env bash
# An unknown FERU_VIDEO, FERU_ADAPTER or FERU_SPEED value: one line on standard error naming the setting,
# the value and the accepted values, exit status 2, and nothing else happens. An unknown FERU_
# name: one line of warning, and the program runs.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"

# The refused runs go in an empty directory: had the program started, its survey would have
# left its first tile there.
mkdir refused && cd refused

check_refused() {
    local variable=$1 value=$2 accepted=$3
    env "$variable=$value" FERU_SNAPSHOT="$work/shot" "$feru3" </dev/null >"$work/out" 2>"$work/err"
    expect_status "$variable=$value" 2 $?
    expect_one_line "$variable=$value" "$work/err" "$variable.*\"$value\".*$accepted"
    [ -s "$work/out" ] && fail "$variable=$value: wrote to standard output"
    ls "$work"/shot.* >/dev/null 2>&1 && fail "$variable=$value: a snapshot was written"
    [ -z "$(ls)" ] || fail "$variable=$value: the program ran: $(ls)"
}

check_refused FERU_VIDEO sdl "window, terminal, none"
check_refused FERU_VIDEO NONE "window, terminal, none"
check_refused FERU_ADAPTER svga "vga, vga-mono, mcga, ega, ega-old, cga, hercules, mda"
check_refused FERU_SPEED 387 "max, 8088, 286, 386, 486"

# A value that a terminal would obey is shown escaped, never as it is.
FERU_VIDEO=$'win\x1b[2Jdow' "$feru3" </dev/null >/dev/null 2>"$work/err"
expect_status "FERU_VIDEO with an escape" 2 $?
expect_one_line "FERU_VIDEO with an escape" "$work/err" '"win\\x1b\[2Jdow"'
grep -q $'\x1b' "$work/err" && fail "FERU_VIDEO with an escape: the raw escape reached standard error"
[ -z "$(ls)" ] || fail "FERU_VIDEO with an escape: the program ran: $(ls)"
cd "$work"

# A name that is no setting is a warning, and the program runs: its input ends at its first
# key poll.
FERU_VIDOE=window "$feru3" </dev/null >/dev/null 2>"$work/err"
expect_status "FERU_VIDOE" 0 $?
expect_one_line "FERU_VIDOE" "$work/err" \
    "unknown setting FERU_VIDOE ignored; known settings: FERU_VIDEO, FERU_ADAPTER, FERU_SNAPSHOT, FERU_RECORD, FERU_RECORD_SECONDS, FERU_SPEED, FERU_WARNED, FERU_HOST_STATS$"

# Every accepted adapter starts, and the snapshot says which one ran.
for adapter in vga vga-mono mcga ega ega-old cga hercules mda; do
    FERU_ADAPTER=$adapter run_feru3 "$work/$adapter" </dev/null >/dev/null 2>"$work/err"
    expect_status "FERU_ADAPTER=$adapter" 0 $?
    python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1]))["adapter"] != sys.argv[2])' \
        "$work/$adapter.json" $adapter || fail "FERU_ADAPTER=$adapter: not in the snapshot"
done

finish

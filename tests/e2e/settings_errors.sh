#!/usr/bin/env bash
# An unknown FERU_VIDEO or FERU_ADAPTER value: one line on standard error naming the setting,
# the value and the accepted values, exit status 2, and nothing else happens.
source "$E2E_SOURCE/tests/e2e/lib/common.sh"

check_refused() {
    local variable=$1 value=$2 accepted=$3
    env "$variable=$value" FERU_SNAPSHOT="$work/shot" "$demo" text </dev/null >"$work/out" 2>"$work/err"
    expect_status "$variable=$value" 2 $?
    expect_one_line "$variable=$value" "$work/err" "$variable.*\"$value\".*$accepted"
    [ -s "$work/out" ] && fail "$variable=$value: wrote to standard output"
    ls "$work"/shot.* >/dev/null 2>&1 && fail "$variable=$value: a snapshot was written"
}

check_refused FERU_VIDEO sdl "window, terminal, none"
check_refused FERU_VIDEO NONE "window, terminal, none"
check_refused FERU_ADAPTER svga "vga, vga-mono, mcga, ega, ega-old, cga, hercules, mda"

# Every accepted adapter starts, and the snapshot says which one ran.
for adapter in vga vga-mono mcga ega ega-old cga hercules mda; do
    FERU_ADAPTER=$adapter FERU_SNAPSHOT="$work/$adapter" "$demo" text </dev/null >/dev/null 2>"$work/err"
    expect_status "FERU_ADAPTER=$adapter" 0 $?
    python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1]))["adapter"] != sys.argv[2])' \
        "$work/$adapter.json" $adapter || fail "FERU_ADAPTER=$adapter: not in the snapshot"
done

finish

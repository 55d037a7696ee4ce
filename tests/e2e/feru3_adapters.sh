#!/usr/bin/env bash
# FERU-3 on the adapter models: it has no adapter check, so it runs its survey anywhere; on
# an adapter without mode 13h (or a VGA driving a monochrome display) entering the graphics
# mode ends it with "Illegal function call"; on an MCGA it draws.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"

# Each run in an empty directory: six one-sample tiles, then the pause of two seconds, which a
# redirected input cannot cut short. The runs go side by side to keep the script short.
adapters="ega cga hercules mda vga-mono mcga"
for adapter in $adapters; do
    mkdir "$adapter"
    (cd "$adapter" && keys 10 | FERU_ADAPTER=$adapter run_feru3 "$work/$adapter.snap" \
        >"$work/$adapter.out" 2>"$work/$adapter.err"; echo $? >"$work/$adapter.status") &
done
wait

for adapter in $adapters; do
    [ "$(ls "$adapter" | wc -l)" -eq 6 ] || fail "$adapter: the survey did not run: $(ls "$adapter")"
done

# The report goes to standard output; the status screen that it leaves, which nobody saw, to
# standard error.
for adapter in ega cga hercules mda vga-mono; do
    expect_status "$adapter" 5 "$(cat "$work/$adapter.status")"
    expect_screen_rows "$adapter" "$work/$adapter.err" \
        "                    READING DATA-FILE : 31091.30S" "" \
        "               MAX ALTITUDE :  0    MIN ALTITUDE :  0"
    pattern='^\r\nIllegal function call in module FERU-3   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$'
    python3 -c 'import re, sys; sys.exit(not re.fullmatch(sys.argv[2].encode(), open(sys.argv[1], "rb").read()))' \
        "$work/$adapter.out" "$pattern" || fail "$adapter: report $(od -c "$work/$adapter.out" | head -3)"
    check "$adapter" "$work/$adapter.snap.json" <<'PY'
state = snapshot.read_json(sys.argv[1])
assert not state["graphics"], state["mode"]
assert feru3.text_rows(state)[9].strip() == "READING DATA-FILE : 31091.30S", "not after the survey"
PY
done

# The MCGA has mode 13h: the input ends four samples into the drawing pass.
expect_status "mcga" 0 "$(cat "$work/mcga.status")"
expect_screen_rows "mcga" "$work/mcga.err"
[ -s "$work/mcga.out" ] && fail "mcga: standard output: $(cat "$work/mcga.out")"
check "mcga" "$work/mcga.snap.json" <<'PY'
state = snapshot.read_json(sys.argv[1])
assert (state["mode"], state["width"], state["height"]) == (0x13, 320, 200), state["mode"]
PY

finish

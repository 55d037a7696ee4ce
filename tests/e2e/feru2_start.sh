#!/usr/bin/env bash
# FERU-2's start: the refusal on every adapter but a VGA, the start on a VGA with a colour or
# a monochrome display, and its default block of twelve tiles read row by row from latitude 30.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/feru2.sh"

# Refused: the one line where the command prompt left the cursor, and the end with status 1.
# Nothing else: no output, no tile opened (a missing one would be created), the start mode
# still showing, in its colours. Nobody sees the screen, so its line is on standard error too.
for adapter in mcga ega ega-old cga hercules mda; do
    mkdir "$adapter"
    (cd "$adapter" && keys 20 | FERU_ADAPTER=$adapter run_feru2 "$work/$adapter.snap" \
        >"$work/$adapter.out" 2>"$work/$adapter.err")
    expect_status "$adapter" 1 $?
    [ -s "$work/$adapter.out" ] && fail "$adapter: standard output: $(cat "$work/$adapter.out")"
    expect_screen_rows "$adapter" "$work/$adapter.err" \
        "Sorry, but you must have a VGA display active to run this demo."
    [ -z "$(ls "$adapter")" ] || fail "$adapter: files $(ls "$adapter")"
    check "$adapter" "$work/$adapter.snap.json" <<'PY'
state = snapshot.read_json(sys.argv[1])
start_mode = 7 if state["adapter"] in ("hercules", "mda") else 3
assert (state["mode"], state["width"], state["height"]) == (start_mode, 80, 25), state["mode"]
rows = feru3.text_rows(state)
assert rows[0] == "Sorry, but you must have a VGA display active to run this demo.".ljust(80), rows[0]
assert rows[1:] == [" " * 80] * 24, [row for row in rows[1:] if row.strip()]
assert all(row == "07" * 80 for row in state["text"]["attributes"]), "the colours changed"
assert state["cursor"] == {"row": 2, "column": 1}, state["cursor"]
PY
done

# The default block, 30088 to 33090, in an empty directory: every tile one sample. The input
# ends at the poll of the k-th tile, after its opening: the first k tiles are left behind, the
# file line names the k-th, and a range line follows each complete tile row.
block=(30088 30089 30090 31088 31089 31090 32088 32089 32090 33088 33089 33090)
for k in 1 2 4 6 10 12; do
    mkdir "block$k"
    (cd "block$k" && keys $((k - 1)) | run_feru2 "$work/block$k" >/dev/null 2>&1)
    expect_status "block to tile $k" 0 $?
    found=$(cd "block$k" && ls | tr '\n' ' ')
    expected=$(printf '%s.30S ' "${block[@]:0:k}")
    [ "$found" = "$expected" ] || fail "block to tile $k: files '$found', expected '$expected'"
    check "block to tile $k" "$work/block$k.json" "${block[k - 1]}" $(((k - 1) / 3)) <<'PY'
state = snapshot.read_json(sys.argv[1])
assert state["mode"] == 3, state["mode"]
rows = feru3.text_rows(state)
assert rows[9] == (" " * 19 + f" READING DATA-FILE : {sys.argv[2]}.30S ").ljust(80), rows[9]
rows_done = int(sys.argv[3])
range_line = (" " * 14 + " MAX ALTITUDE :  0    MIN ALTITUDE :  0 ").ljust(80)
assert rows[11] == (range_line if rows_done else " " * 80), rows[11]
PY
done

# On a VGA with a monochrome display the viewer starts too: the status screen in the
# monochrome text mode.
mkdir mono
(cd mono && keys 3 | FERU_ADAPTER=vga-mono run_feru2 "$work/mono" >/dev/null 2>&1)
expect_status "vga-mono" 0 $?
[ "$(ls mono | wc -l)" -eq 4 ] || fail "vga-mono: files $(ls mono)"
check "vga-mono" "$work/mono.json" <<'PY'
state = snapshot.read_json(sys.argv[1])
assert state["mode"] == 7, state["mode"]
assert feru3.text_rows(state)[9].strip() == "READING DATA-FILE : 31088.30S"
PY

finish

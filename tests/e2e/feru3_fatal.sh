#!/usr/bin/env bash
# FERU-3's fatal error report on standard output: the exact line for a failing tile, the exit
# status of the error's number, and the failure location of the core's call.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"

# fatal CASE STATUS MESSAGE [ROW...]: runs the survey over the tile set up in directory CASE;
# the report must be that message alone on its line, with a line end before and after it, and
# standard error the rows that it leaves on the screen, which nobody saw.
fatal() {
    (cd "$1" && keys 20 | run_feru3 "$work/$1" >"$work/$1.out" 2>"$work/$1.err")
    expect_status "$1" "$2" $?
    local pattern
    pattern="^\r\n$3 in module FERU-3   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$"
    python3 -c 'import re, sys; sys.exit(not re.fullmatch(sys.argv[2].encode(), open(sys.argv[1], "rb").read()))' \
        "$work/$1.out" "$pattern" || fail "$1: report $(od -c "$work/$1.out" | head -5)"
    expect_screen_rows "$1" "$work/$1.err" "${@:4}"
}

# A field above 32767, and a field whose type mark does not fit its number, in the second
# sample of the first tile; then a directory where the first tile's file should be.
mkdir overflow mismatch directory
printf '  10040000' >overflow/30089.30S
printf '%s' '  1001.5% ' >mismatch/30089.30S
mkdir directory/30089.30S
first_tile="                    READING DATA-FILE : 30089.30S"
fatal overflow 6 "Overflow" "$first_tile"
fatal mismatch 13 "Type mismatch" "$first_tile"
fatal directory 75 "Path/File access error"

# The location names the core's call: the same sample read fails at the same address, and the
# opening of a tile in the same file of the core at another line.
address() { grep -ao '[0-9A-F]\{4\}:[0-9A-F]\{4\}' "$work/$1.out"; }
[ "$(address overflow)" = "$(address mismatch)" ] || fail "one call, two addresses"
[ "$(address overflow | cut -c1-4)" = "$(address directory | cut -c1-4)" ] ||
    fail "one file of the core, two segments"
[ "$(address overflow)" != "$(address directory)" ] || fail "two calls, one address"

# The report is written over the status screen, which stays as the survey left it.
check "report over the status screen" "$work/overflow.json" <<'PY'
rows = feru3.text_rows(snapshot.read_json(sys.argv[1]))
assert rows[9].strip() == "READING DATA-FILE : 30089.30S", rows[9]
PY

# A fault in the drawing pass, with standard output at the console: the first tile holds 100
# samples, the others are missing and the survey creates them empty. Ten samples into the
# drawing pass the second tile becomes a field of 40000, which the pass then reads: the report
# is drawn on the 320x200 screen, which the start mode, restored, clears. Nobody saw it there:
# standard error has it, the line that ran on past the 40 columns whole again.
mkdir drawing && cd drawing
python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import feru3; feru3.write_tile(".", 30, 89, range(100))' "$lib"
python3 - "$lib" "$feru3" "$work/drawing" $((101 + 5 + 10)) <<'PY' 2>"$work/drawing.err"
import os, sys
sys.path.insert(0, sys.argv[1])
import feru2
program, prefix, first = sys.argv[2], sys.argv[3], int(sys.argv[4])
os.environ["FERU_SNAPSHOT"] = prefix

def overflow_in_second_tile():
    with open("next.30S", "w") as tile:
        tile.write("40000")
    os.rename("next.30S", "30090.30S")

status, _ = feru2.run_paced([program], b"x" * first, overflow_in_second_tile, b"x" * 1000,
                            output_to_console=True, errors=sys.stderr)
sys.exit(status)
PY
expect_status "fatal in the drawing pass" 6 $?
cd "$work"
grep -qxE "Overflow in module FERU-3   at address [0-9A-F]{4}:[0-9A-F]{4}" drawing.err &&
    [ "$(wc -l <drawing.err)" -eq 1 ] ||
    fail "fatal in the drawing pass: standard error '$(cat drawing.err)', expected the report"
# The snapshot holds the 320x200 screen as the report left it, without text rows.
check "fatal in the drawing pass: snapshot" "$work/drawing.json" <<'PY'
state = snapshot.read_json(sys.argv[1])
assert (state["mode"], state["graphics"], state["text"]) == (0x13, True, None), state["mode"]
PY

finish

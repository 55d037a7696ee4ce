#!/usr/bin/env bash
# FERU-2's fatal errors: in the 360×480 mode the text mode comes back before the report is
# written, so that it can be read on the screen; in the survey, a block reaching latitude 100
# ends at its first tile of that row with "Bad file name". The exit status is the error's number.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/feru2.sh"

# expect_report WHAT FILE STATUS MESSAGE: the report alone on its line, with a line end before
# and after it.
expect_report() {
    local pattern="^\r\n$4 in module FERU-2   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$"
    python3 -c 'import re, sys; sys.exit(not re.fullmatch(sys.argv[2].encode(), open(sys.argv[1], "rb").read()))' \
        "$2" "$pattern" || fail "$1: report $(od -c "$2" | head -5)"
}

# The first tile holds 100 samples, the others are missing. The input pauses ten samples into
# the drawing pass, while the second tile is turned into a directory; when the pass comes to
# open it, the program fails in the 360×480 mode. With standard output at the console the
# report goes to the screen: on row 2 of the 80 × 25 text mode that came back, cleared.
mkdir tall && cd tall
python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import feru3; feru3.write_tile(".", 30, 88, range(100))' "$lib"
survey_polls=$((101 + 11))
for output in console file; do
    python3 - "$lib" "$feru2" "$work/tall-$output" $((survey_polls + 10)) "$output" <<'PY' >"$work/tall-$output.out"
import os, shutil, sys
sys.path.insert(0, sys.argv[1])
import feru2
program, prefix, first, output = sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
os.environ["FERU_SNAPSHOT"] = prefix

def tile_to_directory():
    os.remove("30089.30S")
    os.mkdir("30089.30S")

status, report = feru2.run_paced([program], b"x" * first, tile_to_directory, b"x" * 1000,
                                 output_to_console=output == "console")
os.rmdir("30089.30S")
sys.stdout.buffer.write(report)
sys.exit(status)
PY
    expect_status "fatal in the tall mode, output to the $output" 75 $?
done
cd "$work"
[ -s tall-console.out ] && fail "report at the console: standard output: $(cat tall-console.out)"
check "report on the screen" "$work/tall-console.json" <<'PY'
import re
state = snapshot.read_json(sys.argv[1])
assert (state["mode"], state["graphics"], state["width"]) == (3, False, 80), state["mode"]
rows = [row.rstrip() for row in feru3.text_rows(state)]
pattern = r"Path/File access error in module FERU-2   at address [0-9A-F]{4}:[0-9A-F]{4}"
assert re.fullmatch(pattern, rows[1]), rows[1]
assert rows[:1] + rows[2:] == [""] * 24, [row for row in rows if row]
PY
expect_report "report to a file" tall-file.out 75 "Path/File access error"
check "screen after the report to a file" "$work/tall-file.json" <<'PY'
state = snapshot.read_json(sys.argv[1])
assert (state["mode"], state["graphics"], state["width"]) == (3, False, 80), state["mode"]
assert all(row == " " * 80 for row in feru3.text_rows(state)), "something on the screen"
PY

# "97-98.30S": latitudes 97 to 100 at longitudes -100 to -98. The tiles of latitudes 97 to 99
# are read (and left behind, empty); "10000-100.30S" has nine characters before its dot.
mkdir far && cd far
keys 20 | run_feru2 "$work/far" '97-98.30S' >"$work/far.out" 2>"$work/far.err"
expect_status "latitude 100" 64 $?
cd "$work"
expect_report "latitude 100" far.out 64 "Bad file name"
# Nobody saw the screen: the rows the survey left there are on standard error.
expect_screen_rows "latitude 100" far.err "                    READING DATA-FILE : 9900-98.30S" "" \
    "               MAX ALTITUDE :  0    MIN ALTITUDE :  0"
found=$(cd far && ls | tr '\n' ' ')
expected="9700-100.30S 9700-98.30S 9700-99.30S 9800-100.30S 9800-98.30S 9800-99.30S "
expected+="9900-100.30S 9900-98.30S 9900-99.30S "
[ "$found" = "$expected" ] || fail "latitude 100: files '$found'"
check "latitude 100" "$work/far.json" <<'PY'
rows = feru3.text_rows(snapshot.read_json(sys.argv[1]))
assert rows[9].strip() == "READING DATA-FILE : 9900-98.30S", rows[9]
PY

finish

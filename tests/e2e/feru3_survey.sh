#!/usr/bin/env bash
# FERU-3's survey pass: the status screen's rows and colours, the range line after each tile
# row, missing tiles left behind as empty files, and the keys while the status screen shows.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"

# The default block with two tiles missing and short tiles of known samples. Row 1 (latitude
# 30) gives 7 samples: 100, -45, 300, 0 | 0 (missing) | 250, 12 (a short last field); row 2
# (latitude 31) 5000, 0 | 0 (missing) | -1234, 0.
make_block() {
    python3 - "$1" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import feru3
feru3.write_tile(".", 30, 89, [100, -45, 300])
feru3.write_tile(".", 30, 91, [250], tail=b"12")
feru3.write_tile(".", 31, 89, [5000])
feru3.write_tile(".", 31, 91, [-1234])
PY
}
row_one_samples=7

# The status screen as the survey leaves it one sample into latitude 31's first tile: its
# file line on row 10 from column 20, the first row's range line on row 12 from column 15,
# white on blue (1Fh) where written and grey on blue (17h) elsewhere, or 1Fh everywhere after
# the text screen has been cleared while the survey ran; the snapshot's picture shows each cell
# in its colours.
check_status_screen() {
    check "$1" "$work/$2" "$3" <<'PY'
state = snapshot.read_json(sys.argv[1] + ".json")
background = int(sys.argv[2], 16)
assert state["mode"] == 3, state["mode"]
rows = feru3.text_rows(state)
file_line = " READING DATA-FILE : 31089.30S "
range_line = " MAX ALTITUDE :  300    MIN ALTITUDE : -45 "
expected = [" " * 80 for _ in range(25)]
expected[9] = (" " * 19 + file_line).ljust(80)
expected[11] = (" " * 14 + range_line).ljust(80)
for row in range(25):
    assert rows[row] == expected[row], f"row {row + 1}: {rows[row]!r}"
for row in range(1, 26):
    cells = feru3.attribute_cells(state, row)
    written = {10: range(20, 52), 12: range(15, 70)}.get(row, range(0))
    for column in range(1, 81):
        want = 0x1F if column in written else background
        assert cells[column - 1] == want, f"row {row} column {column}: {cells[column - 1]:02X}"
assert state["cursor"] == {"row": 11, "column": 1}, state["cursor"]
feru3.check_text_picture(snapshot.read_png(sys.argv[1] + ".png"), state)
PY
}

mkdir tiles && cd tiles && make_block "$lib"

# One key more than the first tile row's samples: the input ends at the second poll of tile
# (31, 89), after whose opening the file line names it.
keys $((row_one_samples + 1)) | run_feru3 "$work/status" >"$work/out" 2>"$work/err"
expect_status "status screen" 0 $?
check_status_screen "status screen" status 17
[ -s "$work/out" ] && fail "status screen: standard output: $(cat "$work/out")"
[ -e 30090.30S ] && [ ! -s 30090.30S ] || fail "missing tile (30, 90) not left behind empty"
[ -e 31090.30S ] && fail "tile (31, 90) created before the survey reached it"

# To the last tile's last poll: every tile opened, the missing ones left empty, the others
# untouched; the range line still shows the first row only, as it is written per tile row.
keys $((row_one_samples + 4)) | run_feru3 "$work/all" >/dev/null 2>&1
expect_status "whole survey" 0 $?
for name in 30089 30090 30091 31089 31090 31091; do
    [ -e $name.30S ] || fail "whole survey: $name.30S missing"
done
[ ! -s 31090.30S ] || fail "whole survey: created tile (31, 90) is not empty"
[ "$(stat -c %s 30089.30S)" -eq 15 ] || fail "whole survey: tile (30, 89) changed"
check "whole survey" "$work/all.json" <<'PY'
rows = feru3.text_rows(snapshot.read_json(sys.argv[1]))
assert rows[9].strip() == "READING DATA-FILE : 31091.30S", rows[9]
assert rows[11].strip() == "MAX ALTITUDE :  300    MIN ALTITUDE : -45", rows[11]
PY

# C clears the text screen in white on blue, and the status lines come back; R and S are
# ignored while the status screen shows; P takes the next key, even Esc, and goes on.
printf 'xxcRsP\033xx' | run_feru3 "$work/keys" >/dev/null 2>"$work/err"
expect_status "keys in the survey" 0 $?
check_status_screen "keys in the survey" keys 1F
[ -s "$work/err" ] && fail "keys in the survey: standard error: $(cat "$work/err")"

# Esc ends the program at once: FERU-3 clears the text screen before it ends.
printf 'xx\033' | run_feru3 "$work/escape" >/dev/null 2>&1
expect_status "Esc in the survey" 0 $?
check "Esc in the survey" "$work/escape.json" <<'PY'
state = snapshot.read_json(sys.argv[1])
assert state["mode"] == 3, state["mode"]
assert all(row == " " * 80 for row in feru3.text_rows(state)), "screen not blank"
assert all(row == "1F" * 80 for row in state["text"]["attributes"]), "not cleared white on blue"
assert state["cursor"] == {"row": 1, "column": 1}, state["cursor"]
PY

finish

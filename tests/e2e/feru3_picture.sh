#!/usr/bin/env bash
# FERU-3's picture: every pixel of a block of complete tiles with known altitudes, its clipping
# at the screen's edges, the gradients in the DAC, and C, P, R, S and Esc once it is drawn.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"

python3 - "$lib" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import feru3
feru3.write_picture_block(".")
PY
both_passes=$((2 * samples_per_pass))

# The survey, the drawing pass and three turns of the endless loop. The third tile column
# shows 78 sample columns, the first tile row loses its two bottom sample rows, and only the
# bottom 80 sample rows of the second tile row appear; index 0 frames the picture. The DAC
# holds the first gradient over 1…255 and, over the span drawn (56…255), the third turn's; the
# picture's palette is the DAC.
keys $((both_passes + 3)) | frozen_feru3 "$work/picture" >/dev/null 2>"$work/err"
expect_status "picture" 0 $?
[ -s "$work/err" ] && fail "picture: standard error: $(cat "$work/err")"
check "picture" "$work/picture" <<'PY'
state = snapshot.read_json(sys.argv[1] + ".json")
assert state["program"] == "FERU-3", state["program"]
assert (state["mode"], state["width"], state["height"]) == (0x13, 320, 200), state["mode"]
png = snapshot.read_png(sys.argv[1] + ".png")
feru3.check_pixels(png, feru3.SAMPLES_PER_PASS)
feru3.check_png_palette(png, state["dac"])
generator = feru3.Generator(12 * 3600.0)
registers = feru3.gradient(generator, 1, 255)
for turn in range(3):
    registers.update(feru3.gradient(generator, 56, 255))
registers[0] = (0, 0, 0)
feru3.check_dac(state["dac"], registers)
PY

# C clears the picture in the endless loop; R then draws it again in place from the first
# tile, after a first gradient over 1…255 again. The input ends 500 samples into the second
# tile: the first tile is whole, the second has four rows and 20 samples of its fifth.
drawn=$((samples_per_tile + 500))
keys $((both_passes)) 'cR' | { cat; keys $drawn; } | frozen_feru3 "$work/redraw" >/dev/null 2>&1
expect_status "C and R" 0 $?
check "C and R" "$work/redraw" "$drawn" <<'PY'
state = snapshot.read_json(sys.argv[1] + ".json")
feru3.check_pixels(snapshot.read_png(sys.argv[1] + ".png"), int(sys.argv[2]))
generator = feru3.Generator(12 * 3600.0)
feru3.gradient(generator, 1, 255)
feru3.gradient(generator, 56, 255)
registers = feru3.gradient(generator, 1, 255)
registers[0] = (0, 0, 0)
feru3.check_dac(state["dac"], registers)
PY

# R in the middle of the drawing pass closes the open tile and starts again, drawing over
# what is there: after 100 samples of the second tile and 50 of the new pass, the first tile
# and 100 samples of the second show.
drawn=$((samples_per_tile + 100))
keys $((samples_per_pass + drawn)) 'r' | { cat; keys 50; } | run_feru3 "$work/restart" >/dev/null 2>&1
expect_status "R while drawing" 0 $?
check "R while drawing" "$work/restart" "$drawn" <<'PY'
feru3.check_pixels(snapshot.read_png(sys.argv[1] + ".png"), int(sys.argv[2]))
PY

# S while drawing: a new gradient over the span drawn so far. The first ten samples have
# steps 1, 3, … 19: indexes 255, 253, … 237, so 237…255 get the second gradient. The sample
# after the S is drawn before the input ends.
keys $((samples_per_pass + 10)) 's' | frozen_feru3 "$work/recolour" >/dev/null 2>&1
expect_status "S while drawing" 0 $?
check "S while drawing" "$work/recolour" <<'PY'
state = snapshot.read_json(sys.argv[1] + ".json")
feru3.check_pixels(snapshot.read_png(sys.argv[1] + ".png"), 11)
generator = feru3.Generator(12 * 3600.0)
registers = feru3.gradient(generator, 1, 255)
registers.update(feru3.gradient(generator, 237, 255))
registers[0] = (0, 0, 0)
feru3.check_dac(state["dac"], registers)
PY

# P in the endless loop takes the next key, Esc included, and the loop goes on.
keys $((both_passes)) 'p\033x' | run_feru3 "$work/pause" >/dev/null 2>&1
expect_status "P in the loop" 0 $?
check "P in the loop" "$work/pause" <<'PY'
state = snapshot.read_json(sys.argv[1] + ".json")
assert state["mode"] == 0x13, state["mode"]
feru3.check_pixels(snapshot.read_png(sys.argv[1] + ".png"), feru3.SAMPLES_PER_PASS)
PY

# Esc in the endless loop: back to the 40-column text mode, grey on black, which FERU-3 clears
# before it ends.
keys $((both_passes + 1)) '\033' | run_feru3 "$work/escape" >/dev/null 2>&1
expect_status "Esc in the loop" 0 $?
check "Esc in the loop" "$work/escape.json" <<'PY'
state = snapshot.read_json(sys.argv[1])
assert (state["mode"], state["width"], state["height"]) == (1, 40, 25), state["mode"]
assert all(row == " " * 40 for row in feru3.text_rows(state)), "text screen not blank"
assert all(row == "07" * 40 for row in state["text"]["attributes"]), "not grey on black"
assert state["cursor"] == {"row": 1, "column": 1}, state["cursor"]
PY

finish

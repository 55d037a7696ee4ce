#!/usr/bin/env bash
# FERU-2's picture: every pixel of a block of twelve complete tiles in the 360×480 mode, its
# clipping at the screen's edges, the gradients in the DAC, and C and Esc once it is drawn.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/feru2.sh"

python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import feru2; feru2.write_picture_block(".")' "$lib"
both_passes=$((2 * feru2_samples_per_pass))

# The survey, the drawing pass and three turns of the endless loop. The third tile column
# shows 118 sample columns, the first tile row loses its two bottom sample rows, the other
# rows are complete; index 0 frames the picture. The DAC holds the first gradient over 1…255
# and, over the span drawn (56…255), the third turn's; register 0 stays black. The picture's
# palette is the DAC.
keys $((both_passes + 3)) | frozen_feru2 "$work/picture" >/dev/null 2>"$work/err"
expect_status "picture" 0 $?
[ -s "$work/err" ] && fail "picture: standard error: $(cat "$work/err")"
check "picture" "$work/picture" <<'PY'
import feru2
state = snapshot.read_json(sys.argv[1] + ".json")
assert state["program"] == "FERU-2", state["program"]
assert (state["graphics"], state["width"], state["height"]) == (True, 360, 480), state["mode"]
png = snapshot.read_png(sys.argv[1] + ".png")
feru2.check_pixels(png, feru2.SAMPLES_PER_PASS)
feru3.check_png_palette(png, state["dac"])
generator = feru3.Generator(12 * 3600.0)
registers = feru2.gradient(generator, 1, 255)
for turn in range(3):
    registers.update(feru2.gradient(generator, 56, 255))
registers[0] = (0, 0, 0)
feru3.check_dac(state["dac"], registers)
PY

# C in the endless loop runs the whole mode sequence again: the screen is cleared and every
# register gets its default colour back. The loop's next gradient covers the span 56…255
# before the input ends; below it the default colours show.
keys $((both_passes + 2)) 'c' | frozen_feru2 "$work/clear" >/dev/null 2>&1
expect_status "C in the loop" 0 $?
check "C in the loop" "$work/clear" <<'PY'
import feru2
state = snapshot.read_json(sys.argv[1] + ".json")
assert (state["graphics"], state["width"], state["height"]) == (True, 360, 480), state["mode"]
feru2.check_pixels(snapshot.read_png(sys.argv[1] + ".png"), 0)
generator = feru3.Generator(12 * 3600.0)
feru2.gradient(generator, 1, 255)
for turn in range(2):
    feru2.gradient(generator, 56, 255)
registers = feru2.default_palette_below(56)
registers.update(feru2.gradient(generator, 56, 255))
feru3.check_dac(state["dac"], registers)
PY

# Esc in the endless loop: back to the 80 × 25 text mode, cleared by the BIOS in grey on
# black; FERU-2 does not clear it again in the console's white on blue. (The console puts
# the cursor back at its write position, row 13, only after the snapshot has been taken.)
keys $((both_passes + 1)) '\033' | run_feru2 "$work/escape" >/dev/null 2>&1
expect_status "Esc in the loop" 0 $?
check "Esc in the loop" "$work/escape.json" <<'PY'
state = snapshot.read_json(sys.argv[1])
assert (state["mode"], state["width"], state["height"]) == (3, 80, 25), state["mode"]
assert all(row == " " * 80 for row in feru3.text_rows(state)), "text screen not blank"
assert all(row == "07" * 80 for row in state["text"]["attributes"]), "not grey on black"
PY

finish

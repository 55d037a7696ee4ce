#!/usr/bin/env bash
# FERU-2's keys while its status screen shows: C switches to the 360×480 mode, cleared, while
# the survey goes on; S loads palette register 0 alone, the span drawn being 0…0 then.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/feru2.sh"

# Each run in an empty directory, where every tile is one sample: the input ends at the poll
# of the twelfth tile, with the key as the second.
survey_with() {
    mkdir "$1"
    (cd "$1" && keys 1 "$2" | { cat; keys 9; } | frozen_feru2 "$work/$1" >/dev/null 2>"$work/$1.err")
    expect_status "$1" 0 $?
    [ -s "$work/$1.err" ] && fail "$1: standard error: $(cat "$work/$1.err")"
    [ "$(ls "$1" | wc -l)" -eq 12 ] || fail "$1: the survey stopped: $(ls "$1")"
}

# C: the complete mode sequence. The screen is the 360×480 mode in colour 0 with the default
# palette; the status lines that the survey goes on writing land in the text memory, which
# this mode does not show.
survey_with clear C
check "C in the survey" "$work/clear" <<'PY'
import feru2
state = snapshot.read_json(sys.argv[1] + ".json")
assert (state["graphics"], state["width"], state["height"]) == (True, 360, 480), state["mode"]
assert state["text"] is None
feru2.check_pixels(snapshot.read_png(sys.argv[1] + ".png"), 0)
feru3.check_dac(state["dac"], feru2.default_palette_below(256))
PY

# S: register 0 gets each component one level above its start level; the other registers
# keep the text mode's colours, as a survey without the key leaves them.
survey_with plain x
survey_with gradient S
check "S in the survey" "$work/gradient.json" "$work/plain.json" <<'PY'
import feru2
state, plain = snapshot.read_json(sys.argv[1]), snapshot.read_json(sys.argv[2])
assert state["mode"] == 3, state["mode"]
assert feru3.text_rows(state) == feru3.text_rows(plain), "the status screen differs"
registers = feru2.gradient(feru3.Generator(12 * 3600.0), 0, 0)
registers.update({index: tuple(plain["dac"][index]) for index in range(1, 256)})
feru3.check_dac(state["dac"], registers)
PY

finish

#!/usr/bin/env bash
# FERU_RECORD: a headless run of FERU-3 as an animated GIF. It decodes; its frames are the text
# screen and then the picture, each at its own size on the 640 x 480 screen; its last frame
# is the snapshot's picture; FERU_RECORD_SECONDS cuts it; a path that cannot be written is
# refused before the run.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"

python3 - "$lib" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import feru3
feru3.write_picture_block(".")
PY
# The survey, the drawing pass and 300 turns of the palette loop.
show_keys=$((2 * samples_per_pass + 300))

# check_gif WHAT [ARGUMENT...] <<'PY' ... PY: as check, with the gif module loaded too.
check_gif() {
    local what=$1
    shift
    { printf 'import sys\nsys.path.insert(0, sys.argv.pop(1))\nimport gif, snapshot\n'; cat; } |
        python3 - "$lib" "$@" || fail "$what"
}

keys $show_keys | frozen_clock FERU_RECORD="$work/show.gif" FERU_SNAPSHOT="$work/show" "$feru3" \
    >/dev/null 2>"$work/err"
expect_status "recorded show" 0 $?
[ -s "$work/err" ] && fail "recorded show: standard error: $(cat "$work/err")"
check_gif "recorded show" "$work/show" <<'PY'
recording = gif.read_gif(sys.argv[1] + ".gif")
assert (recording.width, recording.height, recording.loops) == (640, 480, 0), recording.width
frames = recording.frames
sizes = [(f.width, f.height) for f in frames]
# The text screen from the start, then the picture's mode to the end.
assert sizes[0] == (640, 400) and sizes[-1] == (320, 200), sizes
first_graphics = sizes.index((320, 200))
assert set(sizes[:first_graphics]) == {(640, 400)}, sizes
assert set(sizes[first_graphics:]) == {(320, 200)}, sizes
assert all(f.left == 0 and f.top == 0 for f in frames)
# The larger frame before a smaller one gives its place back to the background.
assert frames[first_graphics - 1].disposal == 2, frames[first_graphics - 1].disposal
assert all(f.disposal == 1 for i, f in enumerate(frames) if i != first_graphics - 1)
# A colour table with the first frame and the first of the picture, and only where the colours
# changed: the palette loop's frames.
assert frames[0].own_palette and frames[first_graphics].own_palette
assert all(f.palette != e.palette for e, f in zip(frames, frames[1:]) if f.own_palette)
# Each delay at least a tick of the timer (5.5 hundredths), the last held for 3 s, the whole
# within the 20 s limit.
assert all(f.delay >= 5 for f in frames), [f.delay for f in frames]
assert frames[-1].delay == 300, frames[-1].delay
assert sum(f.delay for f in frames[:-1]) < 2000, [f.delay for f in frames]
# The last frame is the snapshot, colour for colour.
png = snapshot.read_png(sys.argv[1] + ".png")
assert frames[-1].rgb_rows() == png.rgb_rows(), "the last frame is not the snapshot"
PY

# One second of the same show: the text screen, which the pause holds for 2 s, alone, and the
# last frame lasts until the limit's tick (19: 1.04 s). The program goes on to its end.
keys $show_keys | frozen_clock FERU_RECORD="$work/second.gif" FERU_RECORD_SECONDS=1 \
    FERU_SNAPSHOT="$work/second" "$feru3" >/dev/null 2>"$work/err"
expect_status "one second" 0 $?
[ -s "$work/err" ] && fail "one second: standard error: $(cat "$work/err")"
check_gif "one second" "$work/second" <<'PY'
frames = gif.read_gif(sys.argv[1] + ".gif").frames
assert {(f.width, f.height) for f in frames} == {(640, 400)}, [(f.width, f.height) for f in frames]
assert sum(f.delay for f in frames) == 104, [f.delay for f in frames]
png = snapshot.read_png(sys.argv[1] + ".png")
assert (png.width, png.height) == (320, 200), (png.width, png.height)
PY

# A path that cannot be written, or a limit that is no number of seconds: one line, status 2,
# and the program does not start (it would leave its tile files behind).
mkdir "$work/empty" && cd "$work/empty" || exit 1
while IFS='|' read -r what record seconds pattern; do
    FERU_RECORD="$record" FERU_RECORD_SECONDS="$seconds" "$feru3" </dev/null >/dev/null \
        2>"$work/err"
    expect_status "$what" 2 $?
    expect_one_line "$what" "$work/err" "$pattern"
    [ -z "$(ls -A)" ] || fail "$what: the program ran: $(ls -A)"
done <<EOT
missing folder|$work/missing/show.gif||^FERU-3: FERU_RECORD: cannot write $work/missing/show\\.gif: No such file or directory$
a folder|$work||^FERU-3: FERU_RECORD: cannot write $work: Is a directory$
no number|$work/show.gif|ten|^FERU-3: FERU_RECORD_SECONDS: unknown value "ten"; accepted values: whole seconds from 1 to 3600$
zero seconds|$work/show.gif|0|FERU_RECORD_SECONDS: unknown value "0"
EOT
cd "$work" || exit 1

finish

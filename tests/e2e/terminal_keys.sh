#!/usr/bin/env bash
# FERU-3's keys through the terminal host: Esc typed in the pause ends the program, and the
# host's pace keys are not the program's; S gives the
# drawing pass a new gradient; C clears the picture in the endless loop and R draws it again;
# Esc ends the endless loop.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/terminal.sh"
COLORTERM=truecolor

# The rows of the pane that show tile (30, 89), with their colours.
picture_rows() { pane_rows 20 30; }
# colours_in: the distinct 24-bit colours that the pane uses.
colours_in() { pane_colours | grep -oE '[34]8;2;[0-9]+;[0-9]+;[0-9]+' | cut -d';' -f3- | sort -u; }
picture_is_black() { pane_shows "▀" && [ "$(colours_in)" = "0;0;0" ]; }
picture_in_colour() { pane_shows "▀" && colours_in | grep -qv '^0;0;0$'; }
# The drawing pass only ever adds colours to the picture, plotting the same colours over the
# same pixels; a new gradient, from S or a turn of the endless loop, takes some away.
picture_colours() { colours_in | grep -v '^0;0;0$'; }
colour_gone() { [ -n "$(comm -23 <(echo "$1") <(picture_colours))" ]; }
# The tile's picture drawn and the same after a tenth of a second: the drawing pass going on
# over it. (The endless loop changes it in every frame that the terminal is sent.)
drawing_pass_shown() {
    local before
    picture_in_colour || return
    before=$(picture_rows)
    sleep 0.1
    [ "$(picture_rows)" = "$before" ]
}
loop_animates() {
    local before
    picture_in_colour || return
    before=$(picture_colours)
    sleep 0.1
    colour_gone "$before"
}

# Every tile missing: the survey is over at once and the pause of 36 ticks begins as the
# status screen shows. Esc ends the program there.
start_feru3
wait_for "Esc in the pause: status screen" pane_shows " MAX ALTITUDE :  0"
tmx send-keys -t feru Escape
expect_end "Esc in the pause" 0

# Without FERU_SPEED the terminal runs the machine at the 386's pace, and says so on leaving.
FERU3_ENV="FERU_SPEED=" start_feru3
wait_for "default pace: status screen" pane_shows " MAX ALTITUDE :  0"
tmx send-keys -t feru Escape
expect_end "Esc at the default pace" 0
wait_for "default pace: said on leaving" pane_shows "FERU-3 ran at the pace of a 386 ("
tmx send-keys -t feru clear Enter
wait_for "the pane cleared" eval '! pane_shows "FERU-3 ran at"'

# Ctrl+F11 and Ctrl+F12 are the host's, for the pace: from max, three times slower and once
# faster is the 386, which the terminal says on leaving; the pause goes on through them, and
# Esc ends it.
start_feru3
wait_for "pace keys: status screen" pane_shows " MAX ALTITUDE :  0"
tmx send-keys -t feru C-F11 C-F11 C-F11 C-F12
tmx send-keys -t feru Escape
expect_end "Esc after the pace keys" 0
wait_for "pace keys: the pace said on leaving" pane_shows "FERU-3 ran at the pace of a 386 ("
tmx send-keys -t feru clear Enter
wait_for "the pane cleared again" eval '! pane_shows "FERU-3 ran at"'

# Stepped back to max, the pace is said too.
start_feru3
wait_for "back to max: status screen" pane_shows " MAX ALTITUDE :  0"
tmx send-keys -t feru C-F11 C-F12
tmx send-keys -t feru Escape
expect_end "Esc back at max" 0
wait_for "back to max: said on leaving" pane_shows \
    "FERU-3 ran as fast as this computer allows (max); FERU_SPEED chooses the pace"

# A slow tile: the drawing pass takes a while over a picture that stays the same. S in it
# loads a new gradient over what is drawn; Esc then ends the program.
write_slow_tile 40
start_feru3
wait_for "drawing pass" drawing_pass_shown
drawn=$(picture_colours)
tmx send-keys -t feru s
wait_for "S in the drawing pass" colour_gone "$drawn"
tmx send-keys -t feru Escape
expect_end "Esc after S" 0

# A quick tile: the passes are soon over and the endless loop animates the picture. C clears
# it; R draws it again, and the loop goes on. C again clears it for good: what the program
# sends to the terminal from then on, through S (a gradient over the span, which leaves colour
# 0 alone) to Esc, the sentinel that ends it, draws no cell of the picture in a colour.
write_slow_tile 1
start_feru3
wait_for "endless loop" loop_animates
tmx send-keys -t feru c
wait_for "C in the endless loop" picture_is_black
tmx send-keys -t feru r
wait_for "R in the endless loop" picture_in_colour
wait_for "endless loop after R" loop_animates
tmx send-keys -t feru c
wait_for "C again" picture_is_black
tmx pipe-pane -O -t feru "cat >'$work/after-clear'"
wait_for "the pane's output recorded" test -e "$work/after-clear"
tmx send-keys -t feru s Escape
expect_end "Esc in the endless loop" 0
tmx pipe-pane -t feru
pane_shows "▀" && fail "Esc in the endless loop: the picture is still shown"
python3 - "$work/after-clear" <<'PY' || fail "C in the endless loop: the picture came back without R"
import re, sys
# The colours of the cells as the SGR sequences set them, and each half block drawn in them.
stream = open(sys.argv[1], "rb").read().decode("utf-8", "replace")
black = {"2;0;0;0", "5;0", "5;16"}
colours = {"38": "2;0;0;0", "48": "2;0;0;0"}
for sgr, text in re.findall(r"\x1b\[([0-9;]*)m|(▀)", stream):
    if text:
        assert colours["38"] in black and colours["48"] in black, colours
    elif sgr in ("", "0"):
        colours = {"38": "2;0;0;0", "48": "2;0;0;0"}
    else:
        for found in re.finditer(r"(?:^|;)([34]8);(2;[0-9]+;[0-9]+;[0-9]+|5;[0-9]+)", sgr):
            colours[found.group(1)] = found.group(2)
PY
finish

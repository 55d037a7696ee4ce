#!/usr/bin/env bash
# FERU-3's keys through the terminal host: Esc typed in the pause ends it and then ends the
# program at the first poll of the drawing pass; S gives the drawing pass a new gradient; C
# clears the picture in the endless loop and R draws it again; Esc ends the endless loop.
source "$FERU_SOURCE/tests/e2e/lib/common.sh"
source "$lib/terminal.sh"
COLORTERM=truecolor

now_ms() { date +%s%3N; }
# The rows of the pane that show tile (30, 89), with their colours.
picture_rows() { pane_rows 20 30; }
# colours_in: the distinct 24-bit colours that the pane uses.
colours_in() { pane_colours | grep -oE '[34]8;2;[0-9]+;[0-9]+;[0-9]+' | cut -d';' -f3- | sort -u; }
picture_is_black() { pane_shows "▀" && [ "$(colours_in)" = "0;0;0" ]; }
picture_in_colour() { pane_shows "▀" && colours_in | grep -qv '^0;0;0$'; }
rows_changed() { [ "$(picture_rows)" != "$1" ]; }
# The tile's picture drawn and not changing: the drawing pass goes on over the same pixels.
picture_stable() {
    local before
    picture_in_colour || return
    before=$(picture_rows)
    sleep 0.3
    [ "$(picture_rows)" = "$before" ]
}

# Every tile missing: the survey is over at once and the pause of 36 ticks (about 1.98 s)
# begins as the status screen shows. Esc seen by the pause ends it; the drawing pass's first
# poll then ends the program, well before the pause would have run out.
start_feru3
wait_for "Esc in the pause: status screen" pane_shows " MAX ALTITUDE :  0"
typed=$(now_ms)
tmx send-keys -t feru Escape
expect_end "Esc in the pause" 0
elapsed=$(($(now_ms) - typed))
# Had the pause run its 1.98 s out, the end would come later still; the bound leaves room for a
# slow machine (sanitizer builds, two cores) between the key and the end.
[ $elapsed -lt 1500 ] || fail "Esc in the pause: the program ended ${elapsed} ms after the key"

# A slow tile: the drawing pass takes seconds over a picture that stays the same.
write_slow_tile 100
start_feru3
wait_for "drawing pass" picture_stable
drawn=$(picture_rows)
tmx send-keys -t feru s
wait_for "S in the drawing pass" rows_changed "$drawn"

# The endless loop: the picture's colours change by themselves, which they never do while the
# drawing pass goes on over the drawn picture.
loop_animates() {
    local before
    before=$(picture_rows)
    sleep 0.1
    rows_changed "$before"
}
wait_for "endless loop" loop_animates
tmx send-keys -t feru c
wait_for "C in the endless loop" picture_is_black
sleep 0.3
picture_is_black || fail "C in the endless loop: the picture came back without R"
tmx send-keys -t feru r
wait_for "R in the endless loop" picture_stable
wait_for "endless loop after R" loop_animates
tmx send-keys -t feru Escape
expect_end "Esc in the endless loop" 0
pane_shows "▀" && fail "Esc in the endless loop: the picture is still shown"
finish

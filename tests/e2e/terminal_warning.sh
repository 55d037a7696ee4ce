#!/usr/bin/env bash
# The terminal's warning about the flashing colours: on the bottom row from the start, so before
# the picture's first palette change (the survey's status screen shows above it), and there
# while the palette animates; not there with FERU_WARNED=1.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/terminal.sh"
COLORTERM=truecolor
warning="Warning: flashing colours once the picture is drawn"

status_screen() { pane_shows " READING DATA-FILE : 30089.30S"; }
warning_kept() { bottom_rows_show 1 "$warning"; }
in_graphics() { pane_shows "▀"; }

# A tile without end: the survey's status screen stays, and no picture comes.
write_endless_tile
start_feru3
wait_for "the survey's status screen" status_screen
wait_for "the warning below the status screen" warning_kept
tmx send-keys -t feru Escape
expect_end "Esc in the survey" 0
pane_shows "$warning" && fail "the warning stays after the end"

FERU3_ENV="FERU_WARNED=1" start_feru3
wait_for "FERU_WARNED=1: the survey's status screen" status_screen
pane_shows "$warning" && fail "FERU_WARNED=1: the warning is shown"
tmx send-keys -t feru Escape
expect_end "FERU_WARNED=1: Esc in the survey" 0

# Every tile missing: the endless loop, the warning below its picture.
rm -f ./*.30S
start_feru3
wait_for "the endless loop with the warning" eval 'in_graphics && warning_kept'
tmx send-keys -t feru Escape
expect_end "Esc in the endless loop" 0
finish

#!/usr/bin/env bash
# The terminal comes back intact from the terminal host: its modes as they were, the alternate
# screen left and the cursor shown, after a normal end, across a stop from outside (SIGTSTP,
# then fg), and after each of the signals that end the process (SIGTERM, SIGHUP, SIGINT,
# SIGQUIT).
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/terminal.sh"

# Every tile missing: the passes are over at once and the endless loop animates the palette.
in_graphics() { pane_shows "▀"; }

# expect_terminal_intact WHAT
expect_terminal_intact() {
    expect_terminal_given_back "$1"
    in_graphics && fail "$1: the picture is still shown"
}

# No core file from SIGQUIT in the working directory.
tmx send-keys -t feru -l "ulimit -c 0"
tmx send-keys -t feru Enter

COLORTERM=truecolor
start_feru3
wait_for "Esc: picture" in_graphics
tmx send-keys -t feru Escape
expect_end "Esc" 0
expect_terminal_intact "Esc"

# A stop from outside, sent to the job as a job-control shell's terminal sends it, gives the
# terminal back to the shell, which says the job stopped; after fg the program takes it again
# in raw mode (Esc is a key at once) and draws its picture anew. FERU-3 is stopped first: the
# script around it, the shell's own child, would stop at once, and the shell would write its
# word while the program still shows its screen, which then goes with it.
start_feru3
wait_for "SIGTSTP: picture" in_graphics
pid=$(cat "$work/pid")
read -r _ _ _ _ job _ <"/proc/$pid/stat"
kill -s TSTP "$pid"
stopped() { read -r _ _ state _ <"/proc/$pid/stat" && [ "$state" = T ]; }
wait_for "SIGTSTP: FERU-3 stops" stopped
screen_given_back() { [ "$(pane_flag alternate_on)" = 0 ] && [ "$(pane_flag cursor_flag)" = 1 ]; }
wait_for "SIGTSTP: the screen given back" screen_given_back
kill -s TSTP -- "-$job"
wait_for "SIGTSTP: the shell's word" pane_shows "Stopped"
tmx send-keys -t feru -l "fg"
tmx send-keys -t feru Enter
taken_again() { [ "$(pane_flag alternate_on)" = 1 ] && in_graphics; }
wait_for "SIGCONT: the picture again" taken_again
tmx send-keys -t feru Escape
expect_end "Esc after SIGCONT" 0
expect_terminal_intact "SIGTSTP and SIGCONT"

for signal in TERM HUP INT QUIT; do
    start_feru3
    wait_for "SIG$signal: picture" in_graphics
    kill -s "$signal" "$(cat "$work/pid")"
    expect_end "SIG$signal" $((128 + $(kill -l "$signal")))
    expect_terminal_intact "SIG$signal"
    # The answers to the program's status requests were read before the modes went back.
    pane_shows '^[[' && fail "SIG$signal: an answer of the terminal reached the shell"
done
finish

#!/usr/bin/env bash
# Keys from a redirected standard input while the terminal shows FERU-3: the line that says so
# is kept on the terminal's bottom row while the program runs, and said again after it ends;
# the terminal's own Ctrl-C, Ctrl-\ and Ctrl-Z, typed there, end and stop the program as
# they would any other, with the terminal given back each time.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/terminal.sh"
COLORTERM=truecolor
FERU3_ENV="FERU_WARNED=1"

# No core file from Ctrl-\ in the working directory.
tmx send-keys -t feru -l "ulimit -c 0"
tmx send-keys -t feru Enter

# The survey's first key poll waits for a key from the input: its status screen stays.
notice="FERU-3: keys are read from standard input, which is redirected, not from the terminal"
notice_kept() {
    pane_shows " READING DATA-FILE : 30089.30S" && bottom_rows_show 2 "$notice; Ctrl-C ends it"
}
notice_count() { last_command_output | grep -cF -- "$notice"; }

# Keys from a FIFO that the script holds open: the notice below the status screen while the
# program runs; an Esc written into the FIFO ends it, and the notice stands again after the end.
mkfifo keys.fifo
exec 3<>keys.fifo
FERU3_REDIRECT="<keys.fifo" start_feru3
wait_for "keys from a FIFO: the notice kept below the status screen" notice_kept
printf '\033' >&3
expect_end "Esc from the FIFO" 0
expect_terminal_given_back "Esc from the FIFO"
said_twice() { [ "$(notice_count)" -eq 2 ]; }
wait_for "the notice said again after the end" said_twice
last_command_output | tail -n 1 | grep -qF -- "$notice" ||
    fail "the notice is not the last line after the end: $(last_command_output)"
exec 3>&-

# Keys from a pipe that never ends: Ctrl-C and Ctrl-\ typed on the terminal end the program as
# the signals they send, the terminal given back.
export FERU3_FEED="sleep 1000 |"
for key in C-c 'C-\'; do
    if [ "$key" = C-c ]; then expected=130; else expected=131; fi
    start_feru3
    wait_for "$key: the status screen and the notice" notice_kept
    tmx send-keys -t feru "$key"
    expect_end "$key typed on the terminal" "$expected"
    expect_terminal_given_back "$key typed on the terminal"
done

# Ctrl-Z stops the job, the terminal given back to the shell; after fg the status screen and
# the notice are drawn again, and Ctrl-C ends the program.
start_feru3
wait_for "Ctrl-Z: the status screen and the notice" notice_kept
pid=$(cat "$work/pid")
tmx send-keys -t feru C-z
stopped() { read -r _ _ state _ <"/proc/$pid/stat" && [ "$state" = T ]; }
wait_for "Ctrl-Z: FERU-3 stops" stopped
screen_given_back() { [ "$(pane_flag alternate_on)" = 0 ] && [ "$(pane_flag cursor_flag)" = 1 ]; }
wait_for "Ctrl-Z: the screen given back" screen_given_back
# The shell's word on the stop, asked for: the script around FERU-3 stops at once, and the shell
# may say so while the program still shows its screen, which then goes with it.
tmx send-keys -t feru -l "jobs"
tmx send-keys -t feru Enter
wait_for "Ctrl-Z: the job stopped" pane_shows "Stopped"
tmx send-keys -t feru -l "fg"
tmx send-keys -t feru Enter
taken_again() { [ "$(pane_flag alternate_on)" = 1 ] && notice_kept; }
wait_for "fg: the status screen and the notice again" taken_again
tmx send-keys -t feru C-c
expect_end "Ctrl-C after fg" 130
expect_terminal_given_back "Ctrl-Z, fg and Ctrl-C"
finish

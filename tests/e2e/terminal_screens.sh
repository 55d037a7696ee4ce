#!/usr/bin/env bash
# The terminal host shows FERU-3's status screen in its colours, 24-bit or the 256-colour
# fallback, centred and following a resize; F1 and Ctrl-C do nothing; Esc ends the program
# from the survey, leaving nothing behind; what a fatal report leaves on the text screen stays
# visible after the end.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/terminal.sh"

# status_screen_in BACKGROUND FOREGROUND: the status screen's file line in white (FFFFFF, or
# xterm's 231) on blue (0000AA, or xterm's 19), as the SGR sequences that tmux gives them.
status_screen_in() {
    pane_colours | grep -F -- " READING DATA-FILE : 30089.30S" >"$work/line" &&
        grep -qF -- $'\e['"$1m" "$work/line" &&
        grep -qF -- $'\e['"$2m READING DATA-FILE" "$work/line"
}

write_endless_tile

COLORTERM=truecolor
start_feru3
wait_for "24-bit status screen" status_screen_in "48;2;0;0;170" "38;2;255;255;255"
# A resize is followed: the 80 x 25 screen stays centred, its file line from column 20.
file_line_at() { pane_text | grep -qE -- "^ {$1} READING DATA-FILE : 30089\.30S"; }
file_line_at 29 || fail "100 x 40: the file line is not at column 30 of the pane"
tmx resize-window -t feru -x 120 -y 50
wait_for "resized to 120 x 50" file_line_at 39
tmx resize-window -t feru -x 100 -y 40
wait_for "resized back" file_line_at 29
tmx send-keys -t feru Escape
expect_end "Esc in the survey" 0
# FERU-3 clears its text screen before it ends: nothing of it is printed after the end.
pane_shows "READING DATA-FILE" && fail "Esc in the survey: the status screen is still shown"

COLORTERM=
start_feru3
wait_for "256-colour status screen" status_screen_in "48;5;19" "38;5;231"
# Keys that are no command: a function key, Ctrl-C (an ordinary key, not an interrupt), a
# cursor key. C after them, the sentinel, clears the status screen to its blue for good (the
# endless tile's survey opens no other tile to write its lines again): once that shows, the
# keys before it have been taken, and neither ended the survey nor held it.
tmx send-keys -t feru F1 C-c Up C
cleared_or_ended() { program_ended || ! pane_shows "READING DATA-FILE"; }
wait_for "F1, Ctrl-C and Up, then C" cleared_or_ended
program_running || fail "F1, Ctrl-C and Up: the program ended with status $(feru3_status)"
pane_colours | grep -qF -- $'\e[48;5;19m' || fail "F1, Ctrl-C and Up, then C: no blue screen"
tmx send-keys -t feru Escape
expect_end "Esc in the 256-colour survey" 0

# A field of 40000 in the second tile: error 6 with its report and the key prompt, which a key
# answers. The text screen as it was left, the file line, the report and the prompt, stays
# under the command line after the end.
rm -f 30089.30S
printf '  100  200' >30089.30S
printf '40000' >30090.30S
COLORTERM=truecolor
start_feru3
wait_for "fatal report" pane_shows "Overflow in module FERU-3   at address"
wait_for "fatal report" pane_shows "Hit any key to return to system"
# The prompt drops the keys typed in its first fraction of a second: a key every half second.
answer_prompt() {
    program_ended && return
    tmx send-keys -t feru x
    sleep 0.5
    program_ended
}
wait_for "key prompt" answer_prompt
expect_status "fatal report" 6 "$(feru3_status)"
final_screen_shown() {
    last_command_output | grep -qE -- "^ {19} READING DATA-FILE : 30090\.30S$"
}
wait_for "final text screen" final_screen_shown
last_command_output | grep -v '^$' >"$work/final"
printf '%s\n' " {19} READING DATA-FILE : 30090\.30S" \
    "Overflow in module FERU-3   at address [0-9A-F]{4}:[0-9A-F]{4}" \
    "Hit any key to return to system" >"$work/final.expected"
python3 - "$work/final" "$work/final.expected" <<'PY' ||
import re, sys
lines = open(sys.argv[1]).read().splitlines()
patterns = open(sys.argv[2]).read().splitlines()
sys.exit(not (len(lines) == len(patterns) and all(map(re.fullmatch, patterns, lines))))
PY
    fail "final text screen: not the file line, the report and the prompt: $(cat "$work/final")"
finish

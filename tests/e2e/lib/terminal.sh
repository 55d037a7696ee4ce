# Shared by the terminal host's end-to-end scripts, sourced after common.sh: FERU-3 run with
# FERU_VIDEO=terminal from a shell in a tmux pane of 100 x 40 cells, on a tmux server of its
# own that goes with the script.
if ! command -v tmux >/dev/null; then
    echo "FAIL: tmux is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
fi
feru3="$E2E_BIN/FERU-3"
socket="feru-$(basename "$0" .sh)-$$"
tmx() { tmux -L "$socket" "$@"; }
# The server stays in the foreground, a process of the script's group (a daemon would leave
# the group and outlive a script that is killed); no configuration file, so that a user's
# ~/.tmux.conf has no say.
tmux -L "$socket" -f /dev/null -D </dev/null >/dev/null 2>&1 &
at_exit 'tmx kill-server 2>/dev/null'
# Until the server listens, a client would start a server of its own.
server_listening() { [ -S "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket" ]; }
wait_until "the tmux server starts" server_listening || exit 1
tmx new-session -d -x 100 -y 40 -s feru -c "$work" \
    "env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile"

pane_text() { tmx capture-pane -p -t feru; }
# The pane with its colours as SGR sequences.
pane_colours() { tmx capture-pane -p -e -t feru; }
# pane_rows FIRST LAST: those rows (counted from 0) with their colours.
pane_rows() { tmx capture-pane -p -e -t feru -S "$1" -E "$2"; }
pane_flag() { tmx display-message -p -t feru "#{$1}"; }

# wait_for WHAT COMMAND...: until the command succeeds; fails WHAT, showing the pane, once the
# patience has run out.
wait_for() {
    wait_until "$@" && return
    echo "the pane shows:" >&2
    pane_text | grep -v '^$' | head -12 >&2
    return 1
}
pane_shows() { pane_text | grep -qF -- "$1"; }
# pane_line_shows TEXT: the same, a line that the pane wraps taken whole.
pane_line_shows() { tmx capture-pane -p -J -t feru | grep -qF -- "$1"; }
program_ended() { [ -s "$work/status" ] && [ -s "$work/stty.after" ]; }
program_running() { ! program_ended; }

# start_feru3 [ARGUMENT...]: types the command line into the pane's shell: a script that notes
# the terminal's modes before and after FERU-3, which it runs through a shell that notes its
# process id, and its exit status. (A script of its own, since an interactive shell abandons
# its command line when a program dies of SIGINT; a Ctrl-C or Ctrl-\ typed on the terminal
# reaches the script too, which waits on for the status.) COLORTERM as the caller sets it;
# FERU3_FEED, a pipeline's commands before it (sleep 1000 |, say); FERU3_ENV, words before the
# command (env -u DISPLAY, say); and FERU3_REDIRECT, redirections after it.
start_feru3() {
    rm -f "$work/status" "$work/pid" "$work/stty.before" "$work/stty.after"
    cat >"$work/run-feru3" <<SH
#!/bin/sh
trap : INT QUIT
stty -a >stty.before
${FERU3_FEED:-} FERU_VIDEO=terminal COLORTERM='${COLORTERM:-}' ${FERU3_ENV:-} sh -c 'echo \$\$ >pid; exec "\$0" "\$@"' "$feru3" "\$@" ${FERU3_REDIRECT:-}
echo \$? >status
stty -a >stty.after
SH
    chmod +x "$work/run-feru3"
    tmx send-keys -t feru -l "./run-feru3 $*"
    tmx send-keys -t feru Enter
    wait_for "FERU-3 starts" test -s "$work/pid"
}
feru3_status() { cat "$work/status"; }
# What stands between the last command line and the prompt after it.
last_command_output() {
    pane_text | awk '/^\$ \.\/run-feru3/ { out = ""; next } /^\$ *$/ { exit } { out = out $0 "\n" }
                     END { printf "%s", out }'
}

# expect_terminal_given_back WHAT: the terminal's modes as they were before the program, the
# alternate screen left and the cursor shown.
expect_terminal_given_back() {
    cmp -s "$work/stty.before" "$work/stty.after" ||
        fail "$1: terminal modes changed: $(diff "$work/stty.before" "$work/stty.after")"
    [ "$(pane_flag alternate_on)" = 0 ] || fail "$1: still on the alternate screen"
    [ "$(pane_flag cursor_flag)" = 1 ] || fail "$1: the cursor is hidden"
}

# expect_end WHAT STATUS: the program ends with that status.
expect_end() {
    wait_for "$1: the end" program_ended || return
    expect_status "$1" "$2" "$(feru3_status)"
}

# write_slow_tile REPEATS: tile (30, 89) with a picture of altitudes 100-390 in its 120 x 120
# samples, then altitude 100 up to 65536 samples, and that cycle repeated, so that each turn of
# the 16-bit sample counter plots the same colours on the same pixels while the passes take
# REPEATS times as long as one turn. The block's other tiles are left missing (one sample 0
# each).
write_slow_tile() {
    python3 - "$1" <<'PY'
import sys
cycle = b"".join(b"%5d" % (100 + 10 * ((n % 120) // 4) if n < 14400 else 100)
                 for n in range(65536))
with open("30089.30S", "wb") as tile:
    for _ in range(int(sys.argv[1])):
        tile.write(cycle)
PY
}

# write_endless_tile: tile (30, 89) as a gibibyte of blank fields (a sparse file, which takes
# no room on the disk), so that the survey stays in it, its status screen shown, for longer
# than any test runs.
write_endless_tile() {
    rm -f 30089.30S
    truncate -s 1G 30089.30S
}

# bottom_rows_show N TEXT: the pane's last N rows, each without its trailing blanks and joined
# by a blank, hold the text (a line kept there may be wrapped at its blanks).
bottom_rows_show() {
    pane_text | tail -n "$1" | sed 's/ *$//' | paste -sd' ' | grep -qF -- "$2"
}

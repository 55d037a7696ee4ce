#!/usr/bin/env bash
# Which front end shows FERU-3, and what is said when none can: without a display server, or
# with one that does not answer (which a line says, after the end, or at a stop), the automatic
# choice is the terminal; a window or a terminal asked for by name that cannot be had is one
# line on standard error and status 2, before anything runs; a terminal without colours (dumb,
# vt100 and the like) is refused, and counts as none, where the line says that Ctrl-C ends the
# run and the terminal's modes are left alone; keys read from a redirected standard input are
# said to be.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/terminal.sh"

# A display number that no X server has here: far above those that the X servers of the
# scripts running beside this one take (each the lowest free one), so that none of them comes
# to answer at it meanwhile.
stale=$((4000 + $$ % 1000))
while [ -e "/tmp/.X11-unix/X$stale" ] || [ -e "/tmp/.X$stale-lock" ]; do stale=$((stale + 1)); done

# refused WHAT PATTERN ENVIRONMENT...: FERU-3 (this script has no controlling terminal) with that
# environment: one line on standard error that matches, status 2, no tile read or created.
refused() {
    local what=$1 pattern=$2
    shift 2
    mkdir "$work/refused"
    (cd "$work/refused" && env "$@" "$feru3" </dev/null >"$work/out" 2>"$work/err")
    expect_status "$what" 2 $?
    expect_one_line "$what" "$work/err" "^FERU-3: $pattern"
    [ -s "$work/out" ] && fail "$what: standard output: $(cat "$work/out")"
    [ -z "$(ls "$work/refused")" ] || fail "$what: tiles were made: $(ls "$work/refused")"
    rm -rf "$work/refused"
}
refused "a window without a display server" \
    "FERU_VIDEO=window: cannot open a window: neither DISPLAY nor WAYLAND_DISPLAY" \
    -u DISPLAY -u WAYLAND_DISPLAY FERU_VIDEO=window
refused "a window with a display server that does not answer" \
    "FERU_VIDEO=window: cannot open a window: no display server answers at DISPLAY=:$stale" \
    -u WAYLAND_DISPLAY DISPLAY=":$stale" FERU_VIDEO=window
refused "a terminal without a controlling terminal" \
    "FERU_VIDEO=terminal: cannot use the terminal: no controlling terminal" FERU_VIDEO=terminal
# A terminal type without colours is refused as dumb is, before the terminal is looked for.
for type in vt100 vt102 vt220 vt52 xterm-mono; do
    refused "TERM=$type" \
        "FERU_VIDEO=terminal: cannot use the terminal: TERM is $type, a terminal without colours$" \
        FERU_VIDEO=terminal TERM="$type"
done

# Neither: the program runs unseen on the keys of its redirected input, and says so.
mkdir "$work/unseen"
(cd "$work/unseen" && keys 5 | env -u DISPLAY -u WAYLAND_DISPLAY -u FERU_VIDEO "$feru3" \
    >/dev/null 2>"$work/err")
expect_status "nothing to show the screen" 0 $?
expect_one_line "nothing to show the screen" "$work/err" \
    "^FERU-3: nothing here can show the screen \(no window: .*; no terminal: .*\), so it runs unseen$"
[ "$(ls "$work/unseen" | wc -l)" -eq 6 ] || fail "nothing to show the screen: the survey did not run"

# In a terminal, with no display server or one that does not answer, the automatic choice is
# the terminal: the status screen shows in the pane, and Esc ends it. A display server named
# that does not answer is said in a line, which stands after the end.
COLORTERM=truecolor
write_endless_tile
for display in none ":$stale"; do
    if [ "$display" = none ]; then
        FERU3_ENV="env -u FERU_VIDEO -u DISPLAY -u WAYLAND_DISPLAY"
    else
        FERU3_ENV="env -u FERU_VIDEO -u WAYLAND_DISPLAY DISPLAY=$display"
    fi
    start_feru3
    wait_for "display $display: the status screen in the terminal" \
        pane_shows " READING DATA-FILE : 30089.30S"
    tmx send-keys -t feru Escape
    expect_end "display $display: Esc" 0
    if [ "$display" = none ]; then
        pane_shows "no window" && fail "no display server: a line about the window"
    else
        wait_for "display $display: the line about the window" pane_line_shows \
            "FERU-3: no window (no display server answers at DISPLAY=$display"
        pane_line_shows "), so the screen is shown on the terminal" ||
            fail "display $display: the line does not say where the screen is shown"
    fi
    tmx send-keys -t feru clear Enter
    wait_for "the pane cleared" eval '! pane_shows "READING DATA-FILE"'
done
# The window, tried first and not opened, leaves the ending signals to the terminal: SIGTERM
# gives the terminal back and ends the program as the signal does.
FERU3_ENV="env -u FERU_VIDEO -u WAYLAND_DISPLAY DISPLAY=:$stale"
start_feru3
wait_for "display :$stale: the status screen before SIGTERM" \
    pane_shows " READING DATA-FILE : 30089.30S"
kill -s TERM "$(cat "$work/pid")"
expect_end "display :$stale: SIGTERM" 143
expect_terminal_given_back "display :$stale: SIGTERM"

# TERM=dumb: no colours and no cursor addressing. Asked for by name, the terminal is refused in
# a line, and the terminal is left as it was.
FERU3_ENV="env TERM=dumb"
start_feru3
expect_end "TERM=dumb" 2
wait_for "TERM=dumb: the reason" pane_shows "cannot use the terminal: TERM is dumb"
cmp -s "$work/stty.before" "$work/stty.after" || fail "TERM=dumb: terminal modes changed"

# The same line, when a stop from outside or a signal gives the terminal back: out at the stop,
# and not again at the end.
# The runs before said it too: the pane is cleared of them first.
window_line="FERU-3: no window (no display server answers at DISPLAY=:$stale"
tmx send-keys -t feru clear Enter
wait_for "the pane cleared of the line" eval '! pane_line_shows "$window_line"'
FERU3_ENV="env -u FERU_VIDEO -u WAYLAND_DISPLAY DISPLAY=:$stale"
start_feru3
wait_for "a stop: the status screen" pane_shows " READING DATA-FILE : 30089.30S"
pid=$(cat "$work/pid")
kill -s TSTP "$pid"
wait_for "a stop: the line about the window" pane_line_shows "$window_line"
# The line comes out as the terminal is given back, just before the stop itself: a SIGCONT
# sent in between would be spent before the stop, which would then last.
stopped() { read -r _ _ state _ <"/proc/$pid/stat" && [ "$state" = T ]; }
wait_for "a stop: FERU-3 stopped" stopped
kill -s CONT "$pid"
wait_for "going on: the status screen again" pane_shows " READING DATA-FILE : 30089.30S"
kill -s TERM "$pid"
expect_end "SIGTERM after the stop" 143
window_line_count() { tmx capture-pane -p -J -t feru | grep -cF -- "$window_line"; }
[ "$(window_line_count)" -eq 1 ] ||
    fail "a stop and SIGTERM: the line about the window $(window_line_count) times, expected once"
tmx send-keys -t feru clear Enter
wait_for "the pane cleared" eval '! pane_shows "no window"'

# TERM=dumb on an interactive terminal: the automatic choice runs unseen, says that Ctrl-C ends
# it, and leaves the terminal's modes as they are, while it runs and after Ctrl-C has ended it.
FERU3_ENV="env -u FERU_VIDEO -u DISPLAY -u WAYLAND_DISPLAY TERM=dumb"
start_feru3
wait_for "TERM=dumb, unseen: the line" pane_line_shows "so it runs unseen; Ctrl-C ends it"
pane_tty=$(pane_flag pane_tty)
[ "$(stty -a <"$pane_tty")" = "$(cat "$work/stty.before")" ] ||
    fail "TERM=dumb, unseen: the terminal's modes changed while it runs"
tmx send-keys -t feru C-c
expect_end "TERM=dumb, unseen: Ctrl-C" 130
cmp -s "$work/stty.before" "$work/stty.after" || fail "TERM=dumb, unseen: terminal modes changed"

# Keys redirected from standard input: the terminal shows the screen, the keys come from the
# input, whose end ends the program; a line says where the keys came from.
FERU3_ENV=""
FERU3_REDIRECT="</dev/null"
start_feru3
expect_end "redirected input" 0
wait_for "redirected input: the line about the keys" \
    pane_shows "FERU-3: keys are read from standard input, which is redirected, not from the terminal"
finish

# Shared by the window host's end-to-end scripts, sourced after common.sh: an X server of the
# test's own (Xvfb), the program in a window on it with a terminal as its standard input, keys
# through xdotool and pictures of the window through xwd.
for tool in Xvfb xdotool xwd xprop script; do
    command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

# SDL and the X libraries run threads and take locks of their own; ThreadSanitizer is told to
# leave what happens inside them alone. The GL driver that SDL loads keeps memory it never
# frees and is unloaded by the end, so that its blocks cannot be named for a suppression: leak
# checking is left to the tests without a window.
export ASAN_OPTIONS="detect_leaks=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export TSAN_OPTIONS="suppressions=$E2E_SOURCE/tests/sdl-tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"

xvfb_pid=""
wm_pid=""
program_pid=""
# The program itself runs in the session of the terminal that script gives it: it is ended by
# its number, then script, the window manager and the X server.
end_window_processes() {
    [ -s "$work/program.pid" ] && kill "$(cat "$work/program.pid")" 2>/dev/null
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
}
at_exit end_window_processes

# start_xvfb [SIZE]: an X server on a display number that it picks itself, free on this
# machine, its screen SIZE (1024x768 unless given).
start_xvfb() {
    local number_file="$work/display-number"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp 3>"$number_file" \
        2>"$work/xvfb.log" &
    xvfb_pid=$!
    display_known() { [ -s "$number_file" ]; }
    wait_until "Xvfb starts" display_known || { cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(head -n 1 "$number_file")"
}

# start_window_manager: openbox on the X server, with its own settings rather than the
# caller's, once it says (EWMH) that it runs.
start_window_manager() {
    command -v openbox >/dev/null || { echo "openbox is missing: run scripts/install-deps.sh" >&2; exit 1; }
    XDG_CONFIG_HOME="$work/openbox-config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    wm_runs() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
    wait_until "openbox starts" wm_runs || { cat "$work/openbox.log" >&2; exit 1; }
}

# start_in_window PROGRAM [ARGUMENT...]: the program in its window, in the background, with a
# terminal (from script) as its standard input so that keys come from the window. What it
# writes goes to $work/console, its process number to $work/program.pid; window_id names its
# window once it has opened. SIGINT, which a background job of the script's ignores, has its
# default action again, as for a program started from a terminal.
start_in_window() {
    local command
    command=$(printf '%q ' "$@")
    rm -f "$work/program.pid"
    FERU_VIDEO=window script -qfec \
        "echo \$\$ >$(printf '%q' "$work/program.pid"); exec env --default-signal=INT $command" \
        /dev/null </dev/null >"$work/console" 2>&1 &
    program_pid=$!
    # The title is the program's name, then its pace.
    window_id=$(timeout "$patience_s" xdotool search --sync --name "^$(basename "$1") - " | head -n 1)
    [ -n "$window_id" ] || { echo "no window: $(cat "$work/console")" >&2; exit 1; }
    xdotool windowfocus --sync "$window_id" 2>/dev/null || true
}

# press KEY...: key strokes to the window, through the X server's test extension.
press() {
    xdotool windowfocus "$window_id" 2>/dev/null
    xdotool key --delay 30 "$@"
}

# capture NAME: the window's picture as $work/NAME.xwd.
capture() {
    xwd -silent -id "$window_id" >"$work/$1.xwd"
}

# wait_for_picture WHAT <<'PY' ... PY: captures the window again and again until the Python
# condition on `image` (an xwd.Image of it) holds; fails WHAT if it has not within the
# patience.
wait_for_picture() {
    local what=$1 condition
    condition=$(cat)
    local deadline=$((SECONDS + patience_s))
    while [ $SECONDS -lt $deadline ]; do
        capture wait
        if python3 - "$lib" "$work/wait.xwd" "$condition" <<'PY'; then return 0; fi
import sys
sys.path.insert(0, sys.argv[1])
import xwd
image = xwd.read_xwd(sys.argv[2])
sys.exit(0 if eval(sys.argv[3]) else 1)
PY
        sleep 0.1
    done
    fail "$what: the window never showed it"
    return 1
}

# expect_console WHAT SNAPSHOT [LINE]: what the program wrote to its terminal is exactly the rows
# of the snapshot's text screen from the first that is not blank to the last, trailing blanks
# trimmed (nothing when a graphics mode shows), then LINE if given.
expect_console() {
    python3 - "$work/console" "$2.json" "${3-}" "$#" <<'PY' || fail "$1: not the final text screen: $(cat "$work/console")"
import json, sys
console = open(sys.argv[1], encoding="utf-8").read().replace("\r\n", "\n")
text = json.load(open(sys.argv[2]))["text"]
rows = [] if text is None else [row.rstrip() for row in text["cells"]]
shown = [n for n, row in enumerate(rows) if row]
expected = "".join(row + "\n" for row in rows[shown[0] : shown[-1] + 1]) if shown else ""
if sys.argv[4] == "3":
    expected += sys.argv[3] + "\n"
sys.exit(console != expected)
PY
}

# wait_for_end WHAT EXPECTED: the program ends, within the patience, with that exit status.
wait_for_end() {
    program_gone() { ! kill -0 "$program_pid" 2>/dev/null; }
    wait_until "$1: the end" program_gone || return
    wait "$program_pid"
    expect_status "$1" "$2" $?
    program_pid=""
}

# write_fatal_tile DIR: in the folder DIR, made here, a field above 32767 in the second sample
# of FERU-3's first tile: "Overflow", error 6, and the program held at the key prompt.
write_fatal_tile() {
    mkdir -p "$1" && printf '  10040000' >"$1/30089.30S"
}

# Conditions on the window's picture for wait_for_picture: FERU-3's fatal report (its light
# grey on the status screen), and its picture drawn (the top-right corner, which the drawing
# pass reaches last, and no blue of the status screen).
fatal_report_shown='any(image.rgb(x, y) == (170, 170, 170) for x in range(0, 640, 2) for y in range(0, 480, 2))'
picture_drawn='image.rgb(600, 30) != (0, 0, 0) and image.rgb(320, 300) != (0, 0, 170)'

# The blue of the status screen's background, attribute 1Fh: DAC levels 0, 0, 42.
status_blue=(0 0 170)

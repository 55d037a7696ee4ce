# Shared by FERU-3's end-to-end scripts, sourced after common.sh.
feru3="$E2E_BIN/FERU-3"
samples_per_tile=$((120 * 120 + 1))
samples_per_pass=$((6 * samples_per_tile))

# keys N [TEXT]: N key presses that are no command, then TEXT. Each key poll of the viewer takes
# one byte of its redirected input, and the end of the input ends the program normally.
keys() {
    head -c "$1" /dev/zero | tr '\0' x
    [ $# -lt 2 ] || printf '%b' "$2"
}

# run_feru3 PREFIX [ARGUMENT...]: FERU-3 with its snapshot at PREFIX, input and output as given.
run_feru3() {
    local prefix=$1
    shift
    FERU_SNAPSHOT="$prefix" "$feru3" "$@"
}

# frozen_feru3 PREFIX [ARGUMENT...]: the same with the wall clock frozen at noon, so that the
# generator's seed, and with it every gradient, is known. The monotonic clock runs on, and
# with it the timer ticks of the pause.
frozen_feru3() {
    frozen_clock FERU_SNAPSHOT="$1" "$feru3" "${@:2}"
}

# expect_screen_rows WHAT FILE [ROW...]: the file, standard error of an unseen run that failed,
# holds exactly these rows of the final text screen, each on a line of its own.
expect_screen_rows() {
    local what=$1 file=$2
    shift 2
    local expected=""
    [ $# -eq 0 ] || expected=$(printf '%s\n' "$@")
    [ "$(cat "$file")" = "$expected" ] ||
        fail "$what: standard error '$(cat "$file")', expected the screen's rows '$expected'"
    [ $# -eq 0 ] || [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" = '\n' ] ||
        fail "$what: standard error does not end with a line end"
}

# check WHAT [ARGUMENT...] <<'PY' ... PY: runs the Python statements on standard input with the
# feru3 and snapshot modules loaded and the arguments in sys.argv[1:]; an exception fails WHAT.
check() {
    local what=$1
    shift
    { printf 'import sys\nsys.path.insert(0, sys.argv.pop(1))\nimport feru3, snapshot\n'; cat; } |
        python3 - "$lib" "$@" || fail "$what"
}

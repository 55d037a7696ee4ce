# Shared by the end-to-end scripts: a temporary directory to run in, the demo, and failure.
set -u
: "${FERU_BIN:?FERU_BIN names the directory of the built programs}"
: "${FERU_SOURCE:?FERU_SOURCE names the source tree}"
demo="$FERU_BIN/feru-demo"
lib="$FERU_SOURCE/tests/e2e/lib"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export FERU_VIDEO=none
unset FERU_ADAPTER FERU_SNAPSHOT
failed=0

fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# expect_status WHAT EXPECTED ACTUAL
expect_status() {
    [ "$3" -eq "$2" ] || fail "$1: exit status $3, expected $2"
}

# expect_one_line WHAT FILE PATTERN: the file holds exactly one line, and it matches.
expect_one_line() {
    local lines
    lines=$(wc -l <"$2")
    [ "$lines" -eq 1 ] || fail "$1: $lines lines on standard error, expected one: $(cat "$2")"
    grep -qE -- "$3" "$2" || fail "$1: standard error does not match '$3': $(cat "$2")"
}

finish() {
    [ $failed -eq 0 ] && echo "ok"
    exit $failed
}

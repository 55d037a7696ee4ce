#!/usr/bin/env bash
# FERU-3's fatal error report on standard output: the exact line for a failing tile, the exit
# status of the error's number, and the failure location of the core's call.
source "$E2E_SOURCE/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"

# fatal CASE STATUS MESSAGE [ROW...]: runs the survey over the tile set up in directory CASE;
# the report must be that message alone on its line, with a line end before and after it, and
# standard error the rows that it leaves on the screen, which nobody saw.
fatal() {
    (cd "$1" && keys 20 | run_feru3 "$work/$1" >"$work/$1.out" 2>"$work/$1.err")
    expect_status "$1" "$2" $?
    local pattern
    pattern="^\r\n$3 in module FERU-3   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$"
    python3 -c 'import re, sys; sys.exit(not re.fullmatch(sys.argv[2].encode(), open(sys.argv[1], "rb").read()))' \
        "$work/$1.out" "$pattern" || fail "$1: report $(od -c "$work/$1.out" | head -5)"
    expect_screen_rows "$1" "$work/$1.err" "${@:4}"
}

# A field above 32767, and a field whose type mark does not fit its number, in the second
# sample of the first tile; then a directory where the first tile's file should be.
mkdir overflow mismatch directory
printf '  10040000' >overflow/30089.30S
printf '%s' '  1001.5% ' >mismatch/30089.30S
mkdir directory/30089.30S
first_tile="                    READING DATA-FILE : 30089.30S"
fatal overflow 6 "Overflow" "$first_tile"
fatal mismatch 13 "Type mismatch" "$first_tile"
fatal directory 75 "Path/File access error"

# The location names the core's call: the same sample read fails at the same address, and the
# opening of a tile in the same file of the core at another line.
address() { grep -ao '[0-9A-F]\{4\}:[0-9A-F]\{4\}' "$work/$1.out"; }
[ "$(address overflow)" = "$(address mismatch)" ] || fail "one call, two addresses"
[ "$(address overflow | cut -c1-4)" = "$(address directory | cut -c1-4)" ] ||
    fail "one file of the core, two segments"
[ "$(address overflow)" != "$(address directory)" ] || fail "two calls, one address"

# The report is written over the status screen, which stays as the survey left it.
check "report over the status screen" "$work/overflow.json" <<'PY'
rows = feru3.text_rows(snapshot.read_json(sys.argv[1]))
assert rows[9].strip() == "READING DATA-FILE : 30089.30S", rows[9]
PY

finish

#!/usr/bin/env bash
# relief-tiles' command line end to end: --help and -h print the help on standard output with
# status 0; a misuse is one line and the usage on standard error with status 2; check --strict
# fails a file that is no whole tile, and a line end after a whole tile moves no field. The tool
# runs in a clean environment, so that nothing of the caller's matters.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
relief_tiles="$E2E_BIN/../tools/relief-tiles"
export TSAN_OPTIONS="suppressions=$E2E_SOURCE/tests/gdal-tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export LC_ALL=C

# tool ARGUMENT...: relief-tiles with no environment but the C locale and the sanitizers'
# settings of the test run.
tool() {
    env -i LC_ALL=C LSAN_OPTIONS="$LSAN_OPTIONS" TSAN_OPTIONS="$TSAN_OPTIONS" \
        ${ASAN_OPTIONS+"ASAN_OPTIONS=$ASAN_OPTIONS"} ${UBSAN_OPTIONS+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} \
        "$relief_tiles" "$@"
}

# tool_in_time ARGUMENT...: the same, ended should it not end within the patience (status 124).
tool_in_time() {
    timeout -k 5 "$patience_s" env -i LC_ALL=C LSAN_OPTIONS="$LSAN_OPTIONS" \
        TSAN_OPTIONS="$TSAN_OPTIONS" ${ASAN_OPTIONS+"ASAN_OPTIONS=$ASAN_OPTIONS"} \
        ${UBSAN_OPTIONS+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} "$relief_tiles" "$@"
}

# --help and -h, for the tool and each command: its usage first, a line for each part, nothing
# on standard error.
while IFS='|' read -r command part; do
    for flag in --help -h; do
        what="${command:-relief-tiles} $flag"
        # shellcheck disable=SC2086
        tool $command $flag >out 2>err
        expect_status "$what" 0 $?
        [ -s err ] && fail "$what: standard error: $(cat err)"
        head -n 1 out | grep -q "^usage: relief-tiles ${command:+$command }" ||
            fail "$what: no usage first: $(cat out)"
        grep -q -- "^  $part  " out || fail "$what: no line for $part: $(cat out)"
    done
done <<'CASES'
|import
|sample
import|--dir DIR
import|--threads N
check|--strict
sample|DIR
CASES

# Misuse: the line that says what is wrong, then the usage of the command, or the tool's, on
# standard error; nothing on standard output; status 2.
while IFS='|' read -r what usage message arguments; do
    # shellcheck disable=SC2086
    tool $arguments >out 2>err
    expect_status "$what" 2 $?
    [ -s out ] && fail "$what: standard output: $(cat out)"
    [ "$(head -n 1 err)" = "relief-tiles: $message" ] ||
        fail "$what: '$(head -n 1 err)', expected 'relief-tiles: $message'"
    if [ "$usage" = tool ]; then
        grep -q '^       relief-tiles sample DIR$' err || fail "$what: not the tool's usage: $(cat err)"
    else
        sed -n 2p err | grep -q "^usage: relief-tiles $usage " ||
            fail "$what: not the usage of $usage: $(cat err)"
        grep -q 'relief-tiles \[COMMAND\]' err && fail "$what: the tool's usage: $(cat err)"
    fi
done <<'CASES'
no command|tool|no command given: import, fetch, check or sample|
unknown command|tool|unknown command "bogus"|bogus --dir tiles
option before the command|tool|unknown option "--foo"|--foo import a.tif --dir tiles
unknown option|import|import: unknown option "--foo"|import a.tif --dir tiles --foo
--dir without a value|import|import: --dir needs a value (DIR)|import a.tif --dir
--dir before an option|import|import: --dir needs a value (DIR)|import a.tif --dir --force
no --dir|import|import: no --dir DIR given|import a.tif
no SOURCE|import|import: no SOURCE given|import --dir tiles
--band not a number|import|--band takes a whole number of 1 or more, not "two"|import a.tif --dir tiles --band two
--threads zero|import|--threads takes a whole number of 1 or more, not "0"|import a.tif --dir tiles --threads 0
--longitudes unknown|import|--longitudes takes signed or east, not "west"|import a.tif --dir tiles --longitudes west
--latitudes unknown|import|--latitudes takes signed or from-south-pole, not "north"|import a.tif --dir tiles --latitudes north
--area three edges|import|--area takes SOUTH,WEST,NORTH,EAST|import a.tif --dir tiles --area 1,2,3
--area not degrees|import|--area: not a number of degrees: "x"|import a.tif --dir tiles --area x,0,1,1
--area upside down|import|--area: SOUTH must be below NORTH and WEST below EAST|import a.tif --dir tiles --area 1,0,0,1
--area off the globe|import|--area: SOUTH and NORTH must lie within -90 and 90|import a.tif --dir tiles --area=-95,-80,0,-70
--area too wide|import|--area: EAST must lie at most 360 degrees east of WEST|import a.tif --dir tiles --area -10,-170,0,200
check without a file|check|check: no FILE given|check --strict
--strict with a value|check|check: --strict takes no value|check --strict=yes whole.30S
sample with two|sample|sample takes one DIR|sample a b
CASES

# A negative --area, apart or joined, is the command line's: the import goes on to the source,
# which is missing.
for area in "--area -10,-80,0,-70" "--area=-10,-80,0,-70"; do
    # shellcheck disable=SC2086
    tool import none.tif --dir . $area >out 2>err
    expect_status "import $area" 1 $?
    grep -q '^usage:' err && fail "import $area: a usage error: $(cat err)"
done

# check and check --strict on a whole tile, a truncated one, one with a line end after every 120
# fields, and a whole tile with one line end after it.
printf ' 1234%.0s' $(seq 14400) >whole.30S
head -c 71995 whole.30S >truncated.30S
awk 'BEGIN { for (r = 0; r < 120; r++) { for (c = 0; c < 120; c++) printf " 1234"; printf "\r\n" } }' \
    >lines.30S
{ cat whole.30S && printf '\n'; } >newline.30S
moved='line-end bytes, which the viewer reads as parts of fields: every field after the first of them is moved'
while IFS='|' read -r file status strict_status pattern; do
    for strict in "" --strict; do
        what="check $strict $file"
        expected=$status
        [ -n "$strict" ] && expected=$strict_status
        tool check $strict "$file" >out 2>err
        expect_status "$what" "$expected" $?
        [ -s err ] && fail "$what: standard error: $(cat err)"
        if [ -n "$pattern" ]; then
            grep -qE -- "^$file: $pattern" out || fail "$what: no '$pattern': $(cat out)"
        else
            [ "$(wc -l <out)" -eq 1 ] || fail "$what: more than its summary: $(cat out)"
        fi
    done
done <<CASES
whole.30S|0|0|
truncated.30S|0|1|not a whole tile, which is 14400 fields of 5 bytes$
lines.30S|0|1|240 $moved
newline.30S|0|0|1 line-end byte after the last field, which moves no field$
CASES
grep -q 'moved\|not a whole tile' <(tool check newline.30S) &&
    fail "check newline.30S: $(tool check newline.30S)"
tool check --strict whole.30S truncated.30S newline.30S >out 2>&1
expect_status "check --strict of three files, one truncated" 1 $?
tool check --strict whole.30S newline.30S >out 2>&1
expect_status "check --strict of whole tiles" 0 $?

# What the viewer's DOS refuses at its open, check refuses at once without reading it: a FIFO
# (never waited on for a writer), a device, a directory, and a file of 4 GiB or more (sparse,
# where the file system makes one). One line on standard output, status 1 however strict.
mkfifo fifo.30S
mkdir folder.30S
refused='the viewer cannot open it (Path/File access error)'
cases="fifo.30S|a FIFO, not a regular file
folder.30S|a directory, not a regular file
/dev/zero|a device, not a regular file"
if truncate -s 4G big.30S 2>/dev/null; then
    cases+=$'\n''big.30S|4294967296 bytes, 4 GiB or more'
else
    echo "check of a 4 GiB file: skipped, the file system makes no sparse file of 4 GiB" >&2
fi
while IFS='|' read -r file line; do
    for strict in "" --strict; do
        what="check $strict $file"
        tool_in_time check $strict "$file" >out 2>err
        expect_status "$what" 1 $?
        [ -s err ] && fail "$what: standard error: $(cat err)"
        [ "$(cat out)" = "$file: $line: $refused" ] || fail "$what: $(cat out)"
    done
done <<<"$cases"
rm -f big.30S

finish

#!/usr/bin/env bash
# FERU-3's tile name: from the command line or the default, which block it names (seen in the
# tile files that the survey leaves behind), and the refusal of a long name without ".30S".
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"

# expect_files DIRECTORY NAME...: the directory holds exactly the named tile files.
expect_files() {
    local directory=$1
    shift
    local found expected
    found=$(cd "$directory" && ls | sort | tr '\n' ' ')
    expected=$( (($# == 0)) || printf '%s\n' "$@" | sort | tr '\n' ' ')
    [ "$found" = "$expected" ] || fail "$directory: files '$found', expected '$expected'"
}

# survey_in DIRECTORY ARGUMENT...: runs the survey of an empty directory to its last tile
# (every missing tile is one sample) and ends there.
survey_in() {
    local directory=$1
    shift
    mkdir "$directory"
    (cd "$directory" && keys 5 | run_feru3 "$work/$directory" "$@" >/dev/null 2>&1)
    expect_status "$directory" 0 $?
}

survey_in default
expect_files default 30089.30S 30090.30S 30091.30S 31089.30S 31090.30S 31091.30S
survey_in short abc1234
expect_files short 30089.30S 30090.30S 30091.30S 31089.30S 31090.30S 31091.30S
# Leading blanks are dropped and the name is upper-cased; longitudes below 2 give columns at
# 0 and below, whose names carry two zeros before their digits.
survey_in lower '  31001.30s'
expect_files lower 3100-1.30S 31000.30S 31001.30S 3200-1.30S 32000.30S 32001.30S
# The arguments are joined by one blank, as DOS passes the typed line; the blank inside the
# longitude's characters " 34" is skipped.
survey_in joined 12 345.30S
expect_files joined 12032.30S 12033.30S 12034.30S 13032.30S 13033.30S 13034.30S

# Eight characters or more without ".30S": nothing shown, one line on standard error naming
# the form and the default, and status 2.
mkdir refused
(cd refused && keys 5 | run_feru3 "$work/refused" 30091.DAT >"$work/out" 2>"$work/err")
expect_status "name without .30S" 2 $?
expect_one_line "name without .30S" "$work/err" 'tile name must contain "\.30S".*30091\.30S'
[ -s "$work/out" ] && fail "name without .30S: standard output: $(cat "$work/out")"
expect_files refused
check "name without .30S" "$work/refused.json" <<'PY'
state = snapshot.read_json(sys.argv[1])
assert state["mode"] == 3, state["mode"]
assert all(row == " " * 80 for row in feru3.text_rows(state)), "something was shown"
assert all(row == "07" * 80 for row in state["text"]["attributes"]), "the screen changed colour"
PY

finish

#!/usr/bin/env bash
# How the program ends is the process's exit status and the snapshot's: 0 for Esc and for the
# end of its input, the error's number after a fatal report, 1 for FERU-2's refusal without a
# VGA, 2 for a tile name it refuses.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/feru2.sh"

# ended CASE EXPECTED ACTUAL: the run in directory CASE ended with the expected status, and
# the snapshot it left at $work/CASE says so too.
ended() {
    expect_status "$1" "$2" "$3"
    python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1]))["exitStatus"] != int(sys.argv[2]))' \
        "$work/$1.json" "$2" || fail "$1: the snapshot does not say exit status $2"
}

mkdir escape input-end overflow directory no-vga long-name
printf '  10040000' >overflow/30089.30S
mkdir directory/30089.30S

(cd escape && printf '\033' | run_feru3 "$work/escape" >/dev/null 2>&1)
ended escape 0 $?
(cd input-end && run_feru3 "$work/input-end" </dev/null >/dev/null 2>&1)
ended input-end 0 $?
(cd overflow && keys 20 | run_feru3 "$work/overflow" >/dev/null 2>&1)
ended overflow 6 $?
(cd directory && keys 20 | run_feru3 "$work/directory" >/dev/null 2>&1)
ended directory 75 $?
(cd no-vga && FERU_ADAPTER=ega run_feru2 "$work/no-vga" </dev/null >/dev/null 2>&1)
ended no-vga 1 $?
(cd long-name && run_feru3 "$work/long-name" 30091.DAT </dev/null >/dev/null 2>&1)
ended long-name 2 $?

finish

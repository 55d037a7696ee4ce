#!/usr/bin/env bash
# The program's exit status through DOS function 4Ch is the process's, and the snapshot's.
source "$E2E_SOURCE/tests/e2e/lib/common.sh"

for status in 0 3 255; do
    FERU_SNAPSHOT="$work/s$status" "$demo" text $status </dev/null >/dev/null 2>"$work/err"
    expect_status "exit code $status" $status $?
    python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1]))["exitStatus"] != int(sys.argv[2]))' \
        "$work/s$status.json" $status || fail "exit code $status: not in the snapshot"
done

finish

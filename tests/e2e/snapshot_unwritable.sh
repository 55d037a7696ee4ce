#!/usr/bin/env bash
# A snapshot that cannot be written: one line on standard error naming the file and the
# reason, and the exit status stays the program's.
source "$E2E_SOURCE/tests/e2e/lib/common.sh"

FERU_SNAPSHOT="$work/missing/shot" "$demo" text 4 </dev/null >/dev/null 2>"$work/err"
expect_status "snapshot into a missing directory" 4 $?
expect_one_line "snapshot into a missing directory" "$work/err" \
    "$work/missing/shot\\.png: No such file or directory"

mkdir "$work/locked"
touch "$work/locked/shot.png"
chmod a-w "$work/locked/shot.png"
if [ ! -w "$work/locked/shot.png" ]; then  # root writes anyway
    FERU_SNAPSHOT="$work/locked/shot" "$demo" text </dev/null >/dev/null 2>"$work/err"
    expect_status "snapshot over a read-only file" 0 $?
    expect_one_line "snapshot over a read-only file" "$work/err" "shot\\.png: Permission denied"
fi

finish

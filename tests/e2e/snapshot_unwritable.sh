#!/usr/bin/env bash
# A snapshot that cannot be written: one line on standard error naming the file and the
# reason, no file left behind, and a run that would have succeeded fails with status 73; a
# program's own failure keeps its status. A name is replaced, never written through.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"

snapshot_failure_status=73

# expect_only WHAT FOLDER NAMES...: the folder holds exactly these names, hidden ones
# included (no temporary file left).
expect_only() {
    local what=$1 folder=$2
    shift 2
    local found
    found=$(cd "$folder" && ls -A | tr '\n' ' ')
    [ "$found" = "$* " ] || fail "$what: the folder holds '$found', expected '$* '"
}

# A field above 32767 in the survey's second sample: "Overflow", error 6. The report goes to
# standard output.
mkdir overflow
printf '  10040000' >overflow/30089.30S
(cd overflow && keys 20 | run_feru3 "$work/missing/shot" >/dev/null 2>"$work/err")
expect_status "snapshot into a missing folder after a failure" 6 $?
# The failure's screen comes first, as the front ends that show it print it before the end.
[ "$(head -n 1 "$work/err")" = "                    READING DATA-FILE : 30089.30S" ] ||
    fail "snapshot into a missing folder after a failure: no screen first: $(cat "$work/err")"
tail -n +2 "$work/err" >"$work/err.rest"
expect_one_line "snapshot into a missing folder after a failure" "$work/err.rest" \
    "cannot write $work/missing/shot\\.png: No such file or directory"

# The other runs end at their first key poll, at the end of their input, which is status 0.
run_feru3 "$work/missing/shot" </dev/null >/dev/null 2>"$work/err"
expect_status "snapshot into a missing folder" $snapshot_failure_status $?
expect_one_line "snapshot into a missing folder" "$work/err" \
    "cannot write $work/missing/shot\\.png: No such file or directory"

mkdir "$work/locked"
echo "old picture" >"$work/locked/shot.png"
chmod a-w "$work/locked"
if [ ! -w "$work/locked" ]; then  # root writes anyway
    run_feru3 "$work/locked/shot" </dev/null >/dev/null 2>"$work/err"
    expect_status "snapshot into a read-only folder" $snapshot_failure_status $?
    expect_one_line "snapshot into a read-only folder" "$work/err" "shot\\.png: Permission denied"
    [ "$(cat "$work/locked/shot.png")" = "old picture" ] ||
        fail "snapshot into a read-only folder: the old file changed"
    expect_only "snapshot into a read-only folder" "$work/locked" shot.png
fi
chmod u+w "$work/locked"

# A link at the name, and a read-only file: both names are replaced by new files, as the folder
# allows; the file the link pointed to stays as it was.
mkdir "$work/linked"
echo "not a snapshot" >"$work/linked/precious"
ln -s precious "$work/linked/shot.png"
echo "old record" >"$work/linked/shot.json"
chmod a-w "$work/linked/shot.json"
run_feru3 "$work/linked/shot" </dev/null >/dev/null 2>"$work/err"
expect_status "snapshot over a link" 0 $?
[ -s "$work/err" ] && fail "snapshot over a link: $(cat "$work/err")"
[ "$(cat "$work/linked/precious")" = "not a snapshot" ] ||
    fail "snapshot over a link: written through the link"
[ -f "$work/linked/shot.png" ] && [ ! -L "$work/linked/shot.png" ] ||
    fail "snapshot over a link: the link was not replaced by a file"
head -c 4 "$work/linked/shot.png" | grep -q PNG || fail "snapshot over a link: no PNG"
grep -q '"exitStatus"' "$work/linked/shot.json" || fail "snapshot over a read-only file: not replaced"
expect_only "snapshot over a link" "$work/linked" precious shot.json shot.png

finish

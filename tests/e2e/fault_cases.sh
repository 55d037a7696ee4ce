#!/usr/bin/env bash
# FERU-3 against what files, descriptors and pipes can do: the table of cases run headless
# (lib/fault_table.py: each case's outcome, and every file's content and time before and
# after), then runs racing to create one missing tile under a strict umask (lib/create_race.py),
# then a pipe without a reader behind the terminal front end, which must give the terminal back
# as on every other end.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"

# A case's small tmpfs, should the table be cut off before it unmounts it.
at_exit "umount -q '$work'/case*/here/full 2>/dev/null"
python3 "$lib/fault_table.py" "$feru3" "$work" "$patience_s" || fail "the table of fault cases"
python3 "$lib/create_race.py" "$feru3" "$work" "$patience_s" ||
    fail "runs racing to create one tile"

source "$lib/terminal.sh"
printf '  100  20040000  300' >30089.30S
cp 30089.30S tile.before
# The report goes to standard output, whose reader has gone: the program ends there.
FERU3_ENV="python3 '$lib/without_reader.py'"
start_feru3
expect_end "a pipe without a reader in the terminal" 141
expect_terminal_given_back "a pipe without a reader in the terminal"
wait_for "a pipe without a reader in the terminal: the line, after the end" \
    pane_shows "FERU-3: standard output is a pipe that nobody reads any more"
cmp -s tile.before 30089.30S || fail "the tile changed"
finish

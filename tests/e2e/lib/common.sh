# Shared by the end-to-end scripts: a temporary directory to run in, failure, waits for a
# condition, and the script's deadline. Every process the script starts is ended on every way
# out: a normal end, a failure, its own deadline, or a signal from the test run.
set -u
: "${E2E_BIN:?E2E_BIN names the directory of the built programs}"
: "${E2E_SOURCE:?E2E_SOURCE names the source tree}"

# A process group, and session, of the script's own: at the end the group is ended as one,
# whatever the script started in the foreground or behind it. (setsid forks nothing here: a
# process that does not lead a group becomes the leader of a new one in place.)
read -r _ _ _ _ process_group _ </proc/$$/stat
if [ "$process_group" != $$ ]; then exec setsid bash "$0" "$@"; fi

# E2E_DEADLINE: the seconds the whole script may take, set by the test run well inside
# its own time limit. E2E_PATIENCE: the seconds any one wait for a condition may take.
deadline_s=${E2E_DEADLINE:-270}
patience_s=${E2E_PATIENCE:-60}

lib="$E2E_SOURCE/tests/e2e/lib"
work=$(mktemp -d)
# None of the caller's settings: every FERU_ name the caller exported, known or not, is gone,
# so that what the programs do, and warn about, is the script's alone.
while read -r name; do
    case $name in FERU_*) unset "$name" ;; esac
done < <(compgen -e)
export FERU_VIDEO=none
# The machine as fast as the host allows, whatever the front end: the tests wait for what the
# program does, never for the pace of a period machine.
export FERU_SPEED=max
# In the AddressSanitizer build: what libraries keep for good is not a leak of ours. A copy in
# the work folder, which another user can read where the source tree may be root's alone.
cp "$E2E_SOURCE/tests/lsan.supp" "$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failed=0

fail() {
    echo "FAIL: $*" >&2
    failed=1
}

# at_exit COMMAND: run on the way out, the last given first, before the group is ended.
exit_commands=()
at_exit() { exit_commands+=("$1"); }

leave() {
    local status=$?
    trap - EXIT TERM HUP INT
    local n
    for ((n = ${#exit_commands[@]} - 1; n >= 0; n--)); do eval "${exit_commands[n]}"; done
    # KEEP_WORK=failed keeps the work folder of a script that fails, any other value every
    # script's; the folder is named on standard error.
    if [ -n "${KEEP_WORK:-}" ] && { [ "$KEEP_WORK" != failed ] || [ "$status" -ne 0 ]; }; then
        echo "kept $work" >&2
    else
        rm -rf "$work"
    fi
    exit "$status"
}
trap leave EXIT
trap 'exit 143' TERM
trap 'exit 129' HUP
trap 'exit 130' INT

# The watchdog: at the deadline, or when the test run that started the script has gone, it
# sends SIGTERM to the group, the script included, whose exit commands then run; once the
# script has ended, whatever is left of the group is killed.
watch_the_script() {
    local script=$$ parent=$PPID end=$((SECONDS + deadline_s)) reason="" grace=100
    trap '' TERM HUP INT
    while kill -0 "$script" 2>/dev/null; do
        [ $SECONDS -lt $end ] || reason="its deadline of $deadline_s s has passed"
        kill -0 "$parent" 2>/dev/null || reason="the test run that started it has gone"
        if [ -n "$reason" ]; then
            echo "FAIL: $(basename "$0"): $reason; ending it" >&2
            kill -TERM -- -"$script" 2>/dev/null
            # The script's exit commands get 20 s.
            while kill -0 "$script" 2>/dev/null && ((grace-- > 0)); do sleep 0.2; done
            break
        fi
        sleep 0.2
    done
    kill -KILL -- -"$script" 2>/dev/null
}
# Started from a subshell that is gone at once, so that it is no job of the script's, which a
# plain `wait` would wait for.
(watch_the_script >/dev/null &)

# wait_until WHAT COMMAND...: until the command succeeds, tried every 0.05 s; fails WHAT if it
# has not within the patience.
wait_until() {
    local what=$1 end=$((SECONDS + patience_s))
    shift
    until "$@"; do
        if [ $SECONDS -ge $end ]; then
            fail "$what: not within $patience_s s"
            return 1
        fi
        sleep 0.05
    done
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

# frozen_clock COMMAND...: the command (env-style assignments allowed first) with the wall clock
# frozen at noon, so that the generator's seed, and with it every gradient, is known. The
# monotonic clock runs on, and with it the timer ticks of the pause.
frozen_clock() {
    TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0" \
        faketime -f '2026-01-01 12:00:00' env "$@"
}

# Another user than root, for the cases where file permissions must hold (root passes them
# by): "${other_user[@]}" COMMAND... runs the command as nobody; other_user_reaches PROGRAM
# says whether nobody can run it, every folder on the way open to it (not so in a TMPDIR of
# root's own).
other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
other_user_reaches() { "${other_user[@]}" test -x "$1"; }

finish() {
    [ $failed -eq 0 ] && echo "ok"
    exit $failed
}

cd "$work" || exit 1

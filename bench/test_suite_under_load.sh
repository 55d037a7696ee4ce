#!/usr/bin/env bash
# The test runs of make test, again and again, on a few processor cores that busy processes
# share with them, as on a loaded CI machine. Prints each run's time and verdict, and how many
# runs passed. A benchmark: it prints figures; the builds must already be made (make test, or
# make build build-asan build-tsan).
#
#     bench/test_suite_under_load.sh [RUNS [CORES [BUSY]]]
#
# CORES is a taskset list (default 0,1), BUSY the number of busy processes beside the tests
# (default one per core).
set -eu
cd "$(dirname "$0")/.."
runs=${1:-5}
cores=${2:-0,1}
busy=${3:-$(taskset -c "$cores" nproc)}

busy_pids=()
end_busy() {
    [ ${#busy_pids[@]} -eq 0 ] || kill "${busy_pids[@]}" 2>/dev/null
    wait 2>/dev/null || true
}
trap end_busy EXIT
trap 'exit 143' TERM HUP INT
for ((n = 0; n < busy; n++)); do
    taskset -c "$cores" sh -c 'while :; do :; done' &
    busy_pids+=($!)
done

passed=0
for ((run = 1; run <= runs; run++)); do
    log=$(mktemp)
    start=$SECONDS
    if taskset -c "$cores" make --no-print-directory test-runs >"$log" 2>&1; then
        verdict=passed
        passed=$((passed + 1))
    else
        verdict="FAILED: $(grep -E '^\s+[0-9]+ - ' "$log" | tr -s ' ' | tr '\n' ';')"
    fi
    echo "run $run: $((SECONDS - start)) s, $verdict"
    grep -E '^Total Test time' "$log" | sed 's/^/    /'
    rm -f "$log"
done
echo "$passed of $runs runs passed on cores $cores beside $busy busy processes"

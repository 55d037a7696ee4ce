#!/usr/bin/env bash
# Runs each libFuzzer target of a fuzz build for a number of seconds on its corpus, prints the
# executions it ran, and fails on a finding.
#
#   scripts/run-fuzzers.sh BUILD-DIR SECONDS [fresh]
#
# A target's working corpus is BUILD-DIR/fuzz-corpus/TARGET: the seeds of fuzz/corpus/TARGET
# copied in, and what the runs add to them, so that the seeds in the repository stay as they
# are. "fresh" starts it anew from the seeds, as make test does, so that every test run starts
# from the same place. How long a run lasts only decides how much it explores: the verdict is
# whether it found anything.
set -u
if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD-DIR SECONDS [fresh]" >&2
    exit 2
fi
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" 2>/dev/null && pwd) || build=""
seconds=$2
fresh=${3:-}
targets=(numeric_value tile_reader tile_check import_plan)
# A single input of a few kilobytes that runs this long hangs, on any host; libFuzzer reports it
# as a finding. It bounds a hang, it measures nothing.
hang_seconds=60

for target in "${targets[@]}"; do
    if [ -z "$build" ] || [ ! -x "$build/fuzz/${target}_fuzzer" ]; then
        echo "== fuzz targets skipped: no fuzz build in $1 (make build-fuzz, with clang 19 and libFuzzer)"
        exit 0
    fi
done

fuzzer_pid=""
scratch=""
finish() {
    [ -n "$fuzzer_pid" ] && kill "$fuzzer_pid" 2>/dev/null && wait "$fuzzer_pid" 2>/dev/null
    [ -n "$scratch" ] && rm -rf "$scratch"
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

# The tile reader's fuzzer writes a tile file for every input: on a tmpfs where there is one.
scratch_parent=$build
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_parent=/dev/shm
scratch=$(mktemp -d "$scratch_parent/feru-fuzz-run-XXXXXX")
symbolizer=/usr/lib/llvm-19/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
export UBSAN_OPTIONS=print_stacktrace=1

echo "== fuzz targets, $seconds s each"
status=0
for target in "${targets[@]}"; do
    corpus="$build/fuzz-corpus/$target"
    findings="$build/fuzz-findings"
    log="$build/fuzz-$target.log"
    [ "$fresh" = fresh ] && rm -rf "$corpus"
    mkdir -p "$corpus" "$findings"
    cp -n "$source_dir/fuzz/corpus/$target/"* "$corpus/"
    # Every path absolute: the tile reader's fuzzer works in a directory of its own.
    TMPDIR=$scratch "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" \
        -timeout="$hang_seconds" -print_final_stats=1 -dict="$source_dir/fuzz/field_text.dict" \
        -artifact_prefix="$findings/$target-" "$corpus" >"$log" 2>&1 &
    fuzzer_pid=$!
    wait "$fuzzer_pid"
    result=$?
    fuzzer_pid=""
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    if [ "$result" -eq 0 ]; then
        echo "fuzz: $target: ${executions:-?} executions in $seconds s, no finding"
    else
        status=1
        echo "fuzz: $target: FINDING after ${executions:-?} executions (exit status $result)"
        grep -E '^(finding:|==[0-9]+==ERROR|SUMMARY:)|runtime error:|Test unit written' "$log"
        echo "fuzz: $target: the whole report is in $log"
    fi
done
exit $status

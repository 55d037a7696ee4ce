#!/usr/bin/env bash
# The pace of the period machines: FERU-3's survey of its default block on the sample block, at
# each FERU_SPEED given (by default max, 486 and 386; the 286 takes about three minutes, the
# 8088 about fourteen), headless, its input ending at the first key poll after the survey, which is that
# of the two-second pause. Prints the wall time of each run and, the run at max taken as the
# time of everything but the survey (the start and the pause), the survey's. A benchmark: it
# builds nothing, prints figures and asserts nothing.
#
#     bench/pace_benchmark.sh [BUILD [SPEED...]]
set -eu
build=$(cd "${1:-build}" && pwd)
shift || true
speeds=("$@")
[ ${#speeds[@]} -gt 0 ] || speeds=(486 386)
program="$build/programs/FERU-3"
[ -x "$program" ] || { echo "no $program: build first (make build)" >&2; exit 1; }

work=$(mktemp -d)
program_pid=""
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM HUP INT
"$build/tools/relief-tiles" sample "$work" >/dev/null
cd "$work"

# Six tiles of 120 x 120 fields and the closing sample of each: a key poll a sample.
survey_samples=$((6 * (120 * 120 + 1)))
head -c "$survey_samples" /dev/zero | tr '\0' x >keys
echo "FERU-3's survey of its default block ($survey_samples samples), headless:"
echo "  FERU_SPEED   run s   survey s"
base_ms=""
for speed in max "${speeds[@]}"; do
    start=$(date +%s%N)
    FERU_VIDEO=none FERU_SPEED=$speed "$program" <keys >/dev/null 2>err &
    program_pid=$!
    wait $program_pid || { echo "FERU_SPEED=$speed: failed: $(cat err)" >&2; exit 1; }
    program_pid=""
    end=$(date +%s%N)
    run_ms=$(((end - start) / 1000000))
    [ -n "$base_ms" ] || base_ms=$run_ms
    printf '  %-6s %11.1f %10.1f\n' "$speed" "${run_ms}e-3" "$((run_ms - base_ms))e-3"
done

#!/usr/bin/env bash
# make run: FERU-3 on the sample block, made once into BUILD/sample-block. Arguments after the
# build directory are passed on to FERU-3 (a tile name, for example).
set -eu
build=${1:-build}
shift || true
block="$build/sample-block"
if [ ! -e "$block/30091.30S" ]; then
    echo "Making the sample block in $block"
    mkdir -p "$block"
    "$build/tools/make_sample_block" "$block"
fi
echo "FERU-3 reads its tiles, draws them and animates the palette."
echo "Keys: Esc ends, C clears, P pauses, R redraws, S gives new colours."
program=$(cd "$build/programs" && pwd)/FERU-3
cd "$block"
exec "$program" "$@"

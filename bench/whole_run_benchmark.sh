#!/usr/bin/env bash
# FERU-2 beside GDAL's tools, measured in one run on the same machine and the same block:
#
# - the picture: FERU-2 on the sample block, headless, from its start until it has written its
#   snapshot PNG (both passes, one key byte a poll from a file, which DOS reads in blocks; a
#   pipe it reads a byte a poll), against gdaldem color-relief
#   making a PNG of the same 360×480 grid of altitudes (written here as a raw 16-bit grid with
#   its header, which GDAL reads fastest, and a colour table of 256 entries);
# - the start: FERU-2 with an empty standard input, which ends it at its first key poll, so its
#   whole run bounds the time to that poll, against gdalinfo on a small GeoTIFF;
# - the host system calls per sample over a whole run of the picture (strace -c -f);
# - the processor time per sample of the survey and drawing passes (pass_benchmark).
#
# Times are medians of RUNS runs (default 7), the two sides taking turns. It builds nothing and
# asserts nothing: it prints each figure and its ratio.
#
#     bench/whole_run_benchmark.sh [BUILD [RUNS]]
set -eu
build=$(cd "${1:-build}" && pwd)
runs=${2:-7}
program="$build/programs/FERU-2"
for tool in gdaldem gdalinfo gdal_translate strace python3; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
running=""
cleanup() {
    [ -n "$running" ] && kill "$running" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM HUP INT

block="$work/block"
mkdir "$block"
"$build/tools/relief-tiles" sample "$block" >/dev/null
# Two passes over 4 × 3 tiles of 120 × 120 samples and the one short read that ends each tile;
# the input ends at the first poll of the palette loop, a normal end.
samples=$((2 * 12 * (120 * 120 + 1)))
head -c "$samples" /dev/zero | tr '\0' x >"$work/keys"

# The block as FERU-2 draws it: tile rows from latitude 33 down to 30, tile columns from
# longitude 88 to 90, each tile's fields row by row.
python3 - "$block" "$work" <<'PY'
import struct, sys
block, work = sys.argv[1], sys.argv[2]
grid = [[0] * 360 for _ in range(480)]
for tile_row, latitude in enumerate(range(33, 29, -1)):
    for tile_column, longitude in enumerate(range(88, 91)):
        data = open(f"{block}/{latitude}0{longitude:02d}.30S", "rb").read()
        for i in range(120 * 120):
            grid[tile_row * 120 + i // 120][tile_column * 120 + i % 120] = round(
                float(data[5 * i:5 * i + 5]))
with open(f"{work}/grid.bil", "wb") as out:
    for row in grid:
        out.write(struct.pack("<360h", *row))
with open(f"{work}/grid.hdr", "w") as out:
    out.write("BYTEORDER I\nLAYOUT BIL\nNROWS 480\nNCOLS 360\nNBANDS 1\nNBITS 16\n"
              "PIXELTYPE SIGNEDINT\nULXMAP 88.0041666667\nULYMAP 33.9958333333\n"
              "XDIM 0.0083333333\nYDIM 0.0083333333\n")
lowest = min(min(row) for row in grid)
highest = max(max(row) for row in grid)
with open(f"{work}/colours.txt", "w") as out:
    for i in range(256):
        out.write(f"{lowest + (highest - lowest) * i / 255:.1f} {i} {(i * 7) % 256} {255 - i}\n")
PY
gdal_translate -q -of GTiff -srcwin 0 0 32 32 "$work/grid.bil" "$work/small.tif"

# seconds COMMAND...: runs it (its output thrown away) and prints its wall time in seconds.
seconds() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    local end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.1f ms", s * 1000 }'; }

picture() {
    (cd "$block" && FERU_VIDEO=none FERU_SNAPSHOT="$work/shot" "$program" <"$work/keys")
}
first_poll() { (cd "$block" && FERU_VIDEO=none "$program" </dev/null); }
relief() { gdaldem color-relief -q -of PNG "$work/grid.bil" "$work/colours.txt" "$work/relief.png"; }
info() { gdalinfo "$work/small.tif"; }

: >"$work/picture" >"$work/relief" >"$work/start" >"$work/info"
for _ in $(seq "$runs"); do
    seconds picture >>"$work/picture"
    seconds relief >>"$work/relief"
    for _ in 1 2 3; do
        seconds first_poll >>"$work/start"
        seconds info >>"$work/info"
    done
done
[ -s "$work/shot.png" ] || { echo "FERU-2 wrote no snapshot" >&2; exit 1; }
picture_s=$(median <"$work/picture")
relief_s=$(median <"$work/relief")
start_s=$(median <"$work/start")
info_s=$(median <"$work/info")

strace -f -c -o "$work/strace" env -C "$block" FERU_VIDEO=none FERU_SNAPSHOT="$work/traced" \
    "$program" <"$work/keys" >/dev/null 2>&1
calls=$(awk '$NF == "total" { print $4 }' "$work/strace")

echo "FERU-2 on the sample block beside GDAL $(gdalinfo --version | awk '{ print $2 }' | tr -d ,)," \
    "medians of $runs runs:"
echo "  picture, start to snapshot PNG:   FERU-2 $(ms "$picture_s"), gdaldem color-relief" \
    "$(ms "$relief_s"): $(ratio "$picture_s" "$relief_s") x"
echo "  start to the first key poll:      FERU-2 $(ms "$start_s"), gdalinfo" \
    "$(ms "$info_s"): $(ratio "$start_s" "$info_s") x"
echo "  host system calls over a run:     $calls for $samples samples:" \
    "$(ratio "$calls" "$samples") a sample"
echo "  the 20 commonest calls of that run (strace -c -f):"
awk '$1 ~ /^[0-9.]+$/ && $NF != "total" { printf "    %-20s %d\n", $NF, $4 }' "$work/strace" |
    sort -k2 -n -r | head -20
echo "The passes (pass_benchmark):"
"$build/bench/pass_benchmark" "$block"

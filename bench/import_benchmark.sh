#!/usr/bin/env bash
# relief-tiles import beside GDAL's own tools: a GeoTIFF of 7200 x 7200 cells (60 x 60 tiles, on
# the tiles' grid, with varied terrain) imported into tiles on one thread and on 4 cores; the same
# grid warped by gdalwarp -multi on all threads of the same 4 cores into one GeoTIFF, and written
# by gdal_translate as an ESRI ASCII grid (the nearest standard way to the same text). Each runs
# RUNS times, in turn; prints the median wall and processor times, the largest resident memory,
# and the ratios. A benchmark: it builds nothing, prints figures and asserts nothing.
#
#     bench/import_benchmark.sh [BUILD [RUNS [CELLS]]]
set -eu
build=$(cd "${1:-build}" && pwd)
runs=${2:-7}
cells=${3:-7200}
tool="$build/tools/relief-tiles"
[ -x "$tool" ] || { echo "no $tool: build first (make build)" >&2; exit 1; }
for command in gdal_translate gdalwarp python3; do
    command -v $command >/dev/null || { echo "$command is missing (gdal-bin, python3)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM HUP INT
cd "$work"

# Four processors of those this process may use, or all of them where there are fewer.
cores=$(python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0))[:4])))')
core_count=$(echo "$cores" | tr ',' '\n' | wc -l)

# Terrain from about 1,700 to 5,400 with ridges and a fine ripple, as 16-bit integers (EHdr),
# made a GeoTIFF on WGS 84 from latitude 0 and longitude 0, 120 cells a degree.
python3 - "$cells" <<'PY'
import array, math, sys
n = int(sys.argv[1])
row = array.array("h", [0] * n)
across = [math.sin(x * 0.0131) for x in range(n)]
with open("terrain.bil", "wb") as raster:
    for y in range(n):
        down = 1750 * math.cos(y * 0.0107)
        base = 3500 + (y * 37) % 211
        for x in range(n):
            row[x] = int(base + down * across[x] + (x * 7919 + y * 104729) % 97)
        row.tofile(raster)
with open("terrain.hdr", "w") as header:
    header.write(f"BYTEORDER I\nLAYOUT BIL\nNROWS {n}\nNCOLS {n}\nNBANDS 1\nNBITS 16\n"
                 "PIXELTYPE SIGNEDINT\nULXMAP 0.004166666666666667\n"
                 f"ULYMAP {n / 120 - 1 / 240}\n"
                 "XDIM 0.008333333333333333\nYDIM 0.008333333333333333\n")
PY
gdal_translate -q -a_srs EPSG:4326 terrain.bil terrain.tif
rm terrain.bil terrain.hdr

# measure NAME COMMAND...: appends "wall processor memory" (ms, ms, kB of the largest resident
# set) to NAME.times. The command runs under a small Python parent that reports its child's
# processor time and memory as the kernel counted them.
measure() {
    local name=$1
    shift
    python3 - "$@" >>"$name.times" <<'PY'
import resource, subprocess, sys, time
start = time.monotonic()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
wall = time.monotonic() - start
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(round(wall * 1000), round((usage.ru_utime + usage.ru_stime) * 1000), usage.ru_maxrss)
PY
}

for ((run = 0; run < runs; run++)); do
    rm -rf tiles && mkdir tiles
    measure one-thread "$tool" import terrain.tif --dir tiles --threads 1
    rm -rf tiles && mkdir tiles
    measure cores taskset -c "$cores" "$tool" import terrain.tif --dir tiles
    measure warp taskset -c "$cores" gdalwarp -q -overwrite -multi -wo NUM_THREADS=ALL_CPUS \
        terrain.tif warped.tif
    measure translate gdal_translate -q -of AAIGrid terrain.tif grid.asc
done
tiles=$(((cells / 120) * (cells / 120)))
[ "$(ls tiles | wc -l)" -eq "$tiles" ] || { echo "the import did not write $tiles tiles" >&2; exit 1; }

median() { sort -n -k"$2" "$1.times" | awk -v k="$2" '{v[NR] = $k} END {print v[int((NR + 1) / 2)]}'; }
line() {
    printf '  %-50s %8d %12d %10d\n' "$1" "$(median "$2" 1)" "$(median "$2" 2)" \
        "$(median "$2" 3)"
}
printf '%d x %d cells (%d tiles), median of %d            wall ms  processor ms  memory kB\n' \
    "$cells" "$cells" "$tiles" "$runs"
line "relief-tiles import, one thread" one-thread
line "relief-tiles import on $core_count cores" cores
line "gdalwarp -multi, all threads of $core_count cores, GeoTIFF" warp
line "gdal_translate to an ESRI ASCII grid" translate
awk -v a="$(median cores 1)" -v b="$(median warp 1)" -v c="$(median one-thread 1)" 'BEGIN {
    printf "  import on the cores / gdalwarp -multi, wall        %8.2f\n", a / b
    printf "  import on one thread / on the cores, wall          %8.2f\n", c / a
}'

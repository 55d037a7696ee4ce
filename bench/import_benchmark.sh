#!/usr/bin/env bash
# relief-tiles import beside gdal_translate: a GeoTIFF of 3600 x 3600 cells (30 x 30 tiles, on the
# tiles' grid, with varied terrain) imported into tiles, and the same raster written by
# gdal_translate as an ESRI ASCII grid, which is the nearest standard way to the same text. Each
# runs RUNS times, alternately; prints the median wall and processor times and their ratio. A
# benchmark: it builds nothing, prints figures and asserts nothing.
#
#     bench/import_benchmark.sh [BUILD [RUNS]]
set -eu
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
tool="$build/tools/relief-tiles"
[ -x "$tool" ] || { echo "no $tool: build first (make build)" >&2; exit 1; }
command -v gdal_translate >/dev/null || { echo "gdal_translate is missing (gdal-bin)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 143' TERM HUP INT
cd "$work"

# Terrain from about 1,700 to 5,400 with ridges and a fine ripple, as 16-bit integers (EHdr),
# made a GeoTIFF on WGS 84 from latitude 0 to 30 and longitude 0 to 30.
python3 - <<'PY'
import array, math
n = 3600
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
    header.write("BYTEORDER I\nLAYOUT BIL\nNROWS 3600\nNCOLS 3600\nNBANDS 1\nNBITS 16\n"
                 "PIXELTYPE SIGNEDINT\nULXMAP 0.004166666666666667\nULYMAP 29.995833333333334\n"
                 "XDIM 0.008333333333333333\nYDIM 0.008333333333333333\n")
PY
gdal_translate -q -a_srs EPSG:4326 terrain.bil terrain.tif
rm terrain.bil terrain.hdr

# measure NAME COMMAND...: appends "wall processor" in seconds to NAME.times.
measure() {
    local name=$1 start end
    shift
    start=$(date +%s%N)
    local before
    before=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    # The children's user and system ticks, as the shell's own stat counts them once waited for.
    local after
    after=$(awk '{print $14 + $15 + $16 + $17}' /proc/$$/stat)
    echo "$(((end - start) / 1000000)) $(((after - before) * 1000 / $(getconf CLK_TCK)))" >>"$name.times"
}

for ((run = 0; run < runs; run++)); do
    rm -rf tiles && mkdir tiles
    measure import "$tool" import terrain.tif --dir tiles
    measure translate gdal_translate -q -of AAIGrid terrain.tif grid.asc
done
[ "$(ls tiles | wc -l)" -eq 900 ] || { echo "the import did not write 900 tiles" >&2; exit 1; }

median() { sort -n -k"$2" "$1.times" | awk -v k="$2" '{v[NR] = $k} END {print v[int((NR + 1) / 2)]}'; }
printf '3600 x 3600 cells (900 tiles), median of %d         wall ms   processor ms\n' "$runs"
printf '  relief-tiles import into tiles               %8d   %12d\n' "$(median import 1)" "$(median import 2)"
printf '  gdal_translate to an ESRI ASCII grid         %8d   %12d\n' "$(median translate 1)" \
    "$(median translate 2)"
awk -v a="$(median import 1)" -v b="$(median translate 1)" \
    'BEGIN {printf "  import / gdal_translate, wall               %8.2f\n", a / b}'

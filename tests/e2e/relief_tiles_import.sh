#!/usr/bin/env bash
# relief-tiles import end to end: a raster made with gdal_translate becomes the picture block,
# byte for byte, and FERU-3 draws it pixel for pixel; bad input is one line and a failure
# status, with no tile left behind.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
tool="$E2E_BIN/../tools/relief-tiles"
# A copy in the work folder, which the other user of the unwritable-directory case can read
# where the source tree may be root's alone.
cp "$E2E_SOURCE/tests/gdal-tsan.supp" "$work/gdal-tsan.supp"
export TSAN_OPTIONS="suppressions=$work/gdal-tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export LC_ALL=C

# The picture block's altitudes as one ESRI ASCII grid of latitudes 30 to 32 by longitudes 89
# to 92, its northern row first; gdal_translate puts it exactly on the tiles' grid.
mkdir expected tiles
python3 - "$lib" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import feru3
feru3.write_picture_block("expected")
n = feru3.TILE_SAMPLES
with open("block.asc", "w") as grid:
    grid.write(f"ncols {3 * n}\nnrows {2 * n}\nxllcorner 89\nyllcorner 30\ncellsize {1 / n}\n")
    for line in range(2 * n):
        i, r = divmod(2 * n - 1 - line, n)
        grid.write(" ".join(str(20 * feru3.picture_step(i, column // n, r, column % n))
                            for column in range(3 * n)) + "\n")
PY
gdal_translate -q -a_srs EPSG:4326 -a_ullr 89 32 92 30 block.asc block.tif ||
    fail "gdal_translate"

"$tool" import block.tif --dir tiles >out 2>err
expect_status "import" 0 $?
expect_one_line "import summary" out \
    '^relief-tiles: 6 tiles written, 0 skipped, 0 values clamped, 0 cells without data$'
[ -s err ] && fail "import: standard error: $(cat err)"
for tile in expected/*; do
    cmp -s "$tile" "tiles/${tile#expected/}" || fail "import: ${tile#expected/} differs"
done
"$tool" check tiles/* >out 2>&1
expect_status "check of the imported tiles" 0 $?

# The same block as a mosaic of two files (western and eastern half) through a VRT, the way
# downloaded one-degree files are put together: the same tiles.
gdal_translate -q -srcwin 0 0 180 240 block.tif west.tif &&
    gdal_translate -q -srcwin 180 0 180 240 block.tif east.tif &&
    gdalbuildvrt -q mosaic.vrt west.tif east.tif || fail "gdalbuildvrt"
mkdir mosaic
"$tool" import mosaic.vrt --dir mosaic >out 2>err
expect_status "import of a mosaic" 0 $?
diff -r expected mosaic >/dev/null || fail "import of a mosaic: other tiles"

# A second import skips every tile and leaves it as it was.
"$tool" import block.tif --dir tiles >out 2>err
expect_status "import again" 0 $?
grep -q "0 tiles written, 6 skipped" out || fail "import again: $(cat out)"
[ "$(grep -c '^relief-tiles: skipped' err)" -eq 6 ] || fail "import again: $(cat err)"

# With --force, every tile is written again but one whose name a directory holds, which is
# skipped with one line as an existing tile is without it; the others are the block's.
mkdir forced forced/30090.30S
"$tool" import block.tif --dir forced --force >out 2>err
expect_status "import --force beside a directory" 0 $?
expect_one_line "import --force beside a directory" out \
    '^relief-tiles: 5 tiles written, 1 skipped, 0 values clamped, 0 cells without data$'
expect_one_line "import --force beside a directory" err \
    '^relief-tiles: skipped 30090.30S: cannot replace it: Is a directory$'
for tile in expected/*; do
    [ "${tile#expected/}" = 30090.30S ] && continue
    cmp -s "$tile" "forced/${tile#expected/}" || fail "import --force: ${tile#expected/} differs"
done

# FERU-3 on the imported block draws the picture block.
(cd tiles && keys $((2 * samples_per_pass)) | run_feru3 "$work/picture" >/dev/null 2>"$work/err")
expect_status "FERU-3 on the imported block" 0 $?
check "FERU-3 on the imported block" "$work/picture" <<'PY'
png = snapshot.read_png(sys.argv[1] + ".png")
feru3.check_pixels(png, feru3.SAMPLES_PER_PASS)
PY

# Bad input: one line on standard error (GDAL's own messages folded into it), status 1, and
# nothing written.
echo "not a raster" >text.tif
gdal_create -q -outsize 8 8 -bands 1 bare.tif || fail "gdal_create without georeferencing"
# Cells of 1000 degrees, and metres of UTM labelled as degrees (gdal_translate -a_srs EPSG:4326
# on a UTM raster): edges off the globe.
gdal_create -q -outsize 2 2 -bands 1 -ot Int16 -a_srs EPSG:4326 -a_ullr 0 1000 2000 -1000 \
    huge.tif || fail "gdal_create of huge cells"
gdal_create -q -outsize 200 200 -bands 1 -ot Int16 -a_srs EPSG:4326 \
    -a_ullr 400000 5100000 406000 5094000 utm.tif || fail "gdal_create of a UTM raster"
# A VRT whose raw band reads a local file directly.
head -c 14400 /dev/zero | tr '\0' 'A' >local.bin
cat >raw.vrt <<'VRT'
<VRTDataset rasterXSize="120" rasterYSize="120"><SRS>EPSG:4326</SRS>
  <GeoTransform>10, 0.008333333333333333, 0, 51, 0, -0.008333333333333333</GeoTransform>
  <VRTRasterBand dataType="Byte" band="1" subClass="VRTRawRasterBand">
    <SourceFilename relativeToVRT="1">local.bin</SourceFilename>
  </VRTRasterBand>
</VRTDataset>
VRT
mkfifo fifo.tif
mkdir empty
while IFS='|' read -r what pattern arguments; do
    # shellcheck disable=SC2086
    "$tool" import $arguments >out 2>err
    expect_status "$what" 1 $?
    expect_one_line "$what" err "$pattern"
    [ -z "$(ls -A empty)" ] || fail "$what: left behind: $(ls -A empty)"
done <<'CASES'
missing source|^relief-tiles: cannot open none.tif: .*none.tif|none.tif --dir empty
not a raster|^relief-tiles: cannot open text.tif: .*not recognized|text.tif --dir empty
no georeferencing|^relief-tiles: bare.tif is not georeferenced|bare.tif --dir empty
area beside the source|^relief-tiles: the area misses the source|block.tif --dir empty --area 10,10,11,11
directory missing|^relief-tiles: cannot write tiles into none: |block.tif --dir none
cells of 1000 degrees|^relief-tiles: huge.tif: its edges lie off the globe, at latitudes -1000 to 1000 and longitudes 0 to 2000 degrees|huge.tif --dir empty
metres labelled as degrees|^relief-tiles: utm.tif: its edges lie off the globe, .*coordinate system may be wrong|utm.tif --dir empty
raw band of a VRT|^relief-tiles: raw.vrt reads a file directly .*--allow-raw-vrt imports it$|raw.vrt --dir empty
FIFO|^relief-tiles: fifo.tif is a FIFO, not a file|fifo.tif --dir empty
device|^relief-tiles: /dev/zero is a character device, not a file|/dev/zero --dir empty
CASES

# The raw band imported when allowed: every cell the file's "A", 65.
mkdir raw
"$tool" import raw.vrt --dir raw --allow-raw-vrt >out 2>err
expect_status "raw band of a VRT, allowed" 0 $?
expect_one_line "raw band of a VRT, allowed" out '^relief-tiles: 1 tiles written, '
[ "$(head -c 5 raw/50010.30S)" = "   65" ] || fail "raw band of a VRT, allowed: $(head -c 20 raw/50010.30S)"

# A directory that the user may not write into (as root, the user is nobody, for whom the
# source and the work directory are readable).
mkdir locked && chmod 555 locked
# The user runs a copy of the tool there, since the build may lie where only root can enter.
as_user=()
user_tool=$tool
if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work"
    cp "$tool" "$work/relief-tiles" && user_tool="$work/relief-tiles"
    as_user=("${other_user[@]}")
fi
if [ "$(id -u)" -ne 0 ] || other_user_reaches "$user_tool"; then
    "${as_user[@]}" "$user_tool" import block.tif --dir locked >out 2>err
    expect_status "unwritable directory" 1 $?
    expect_one_line "unwritable directory" err '^relief-tiles: cannot create a file in locked: Permission denied$'
    [ -z "$(ls -A locked)" ] || fail "unwritable directory: left behind: $(ls -A locked)"
else
    echo "unwritable directory: skipped: user nobody cannot reach $user_tool"
fi

# A disk that fills up: the file size limit, smaller than a tile, stands in for it (its signal
# ignored, so that the write fails instead); the temporary file goes with the failure.
(trap '' XFSZ; ulimit -f 50; exec "$tool" import block.tif --dir empty) >out 2>err
expect_status "disk full" 1 $?
expect_one_line "disk full" err '^relief-tiles: cannot write .*: File too large$'
[ -z "$(ls -A empty)" ] || fail "disk full: left behind: $(ls -A empty)"

# An import cut off by a signal at some point after its first tile leaves whole tiles only, and
# nothing else; the next import skips them and writes the rest. The raster is 30 x 30 tiles of
# one altitude, so that every whole tile holds the same bytes.
gdal_create -q -of GTiff -outsize 3600 3600 -bands 1 -ot Int16 -burn 1234 -a_srs EPSG:4326 \
    -a_ullr 0 30 30 0 wide.tif || fail "gdal_create of a wide raster"
printf ' 1234%.0s' $(seq 14400) >whole.tile
mkdir cut
some_tile() { [ -n "$(ls cut)" ]; }
only_whole_tiles() {
    local entry
    for entry in $(ls -A cut); do
        [[ $entry =~ ^[0-9-]+\.[0-9]{2}S$ ]] || { fail "$1: left behind: $entry"; return; }
        cmp -s "cut/$entry" whole.tile || { fail "$1: $entry is not whole"; return; }
    done
}
for signal in KILL INT TERM; do
    "$tool" import wide.tif --dir cut >/dev/null 2>&1 &
    importer=$!
    wait_until "SIG$signal: a first tile" some_tile
    kill -s "$signal" $importer 2>/dev/null
    wait $importer 2>/dev/null
    only_whole_tiles "SIG$signal"
done
before=$(ls cut | wc -l)
# A temporary of a run that has ended goes with the next import; one of a live run stays.
ended=$(sh -c 'echo $$')
echo " 1234" >"cut/.29029.30S.$ended.0.tmp"
echo " 1234" >"cut/.29029.30S.$$.0.tmp"
"$tool" import wide.tif --dir cut >out 2>err
expect_status "import after the signals" 0 $?
grep -Eq '^relief-tiles: removed [0-9]+ temporary files? that an import cut off left in cut$' err ||
    fail "import after the signals: no temporary removed: $(cat err)"
[ -e "cut/.29029.30S.$ended.0.tmp" ] && fail "import after the signals: a stale temporary stays"
[ -e "cut/.29029.30S.$$.0.tmp" ] || fail "import after the signals: a live run's temporary went"
rm "cut/.29029.30S.$$.0.tmp"
grep -q "^relief-tiles: $((900 - before)) tiles written, $before skipped," out ||
    fail "import after the signals ($before tiles there): $(cat out)"
only_whole_tiles "import after the signals"
[ "$(ls cut | wc -l)" -eq 900 ] || fail "import after the signals: $(ls cut | wc -l) tiles"

# A file system that fills up for real: a tmpfs of 100 kB holds one tile and not two. The
# import, on one thread so that the tiles come one after the other, stops at the second with one
# line; the first stays whole, and nothing else is left.
mkdir small
if mount -t tmpfs -o size=100k tmpfs small 2>/dev/null; then
    at_exit "umount -q '$work/small' 2>/dev/null"
    "$tool" import block.tif --dir small --threads 1 >out 2>err
    expect_status "full file system" 1 $?
    expect_one_line "full file system" err '^relief-tiles: cannot write .*: No space left on device$'
    [ "$(ls -A small | wc -l)" -eq 1 ] || fail "full file system: left: $(ls -A small)"
    for tile in small/*; do
        cmp -s "$tile" "expected/${tile#small/}" || fail "full file system: $tile is not whole"
    done
    umount small
else
    echo "full file system: skipped, no tmpfs can be mounted here" >&2
fi

# Stand-ins laid out as the files people download: a file's cells centred on whole degrees, so
# that it reaches half a cell beyond its degree. An SRTM file writes its own tile only.
gdal_create -q -of GTiff -outsize 1201 1201 -bands 1 -ot Int16 -burn 812 -a_srs EPSG:4326 \
    -a_ullr 7.99958333333333333 47.00041666666666667 9.00041666666666667 45.99958333333333333 \
    srtm.tif && gdal_translate -q -of SRTMHGT srtm.tif N46E008.hgt || fail "an SRTM file"
mkdir srtm
"$tool" import N46E008.hgt --dir srtm >out 2>err
expect_status "an SRTM file" 0 $?
[ "$(ls srtm)" = 46008.30S ] || fail "an SRTM file: $(ls srtm | tr '\n' ' ')"

# copernicus LATITUDE LONGITUDE: a Copernicus GLO-90 file of that degree (west longitudes
# negative), 1200 x 1200 cells centred on the degree lines of its north and west edges.
copernicus() {
    local hemisphere=E degrees=$2
    [ "$2" -lt 0 ] && hemisphere=W degrees=$((-$2))
    local name
    name=$(printf 'Copernicus_DSM_COG_30_N%02d_00_%s%03d_00_DEM.tif' "$1" $hemisphere "$degrees")
    gdal_create -q -of GTiff -outsize 1200 1200 -bands 1 -ot Float32 -burn $((1000 + $1 * 10 + $2)) \
        -a_srs EPSG:4326 -a_ullr "$(awk -v w="$2" 'BEGIN {printf "%.12f", w - 1 / 2400}')" \
        "$(awk -v n="$1" 'BEGIN {printf "%.12f", n + 1 + 1 / 2400}')" \
        "$(awk -v w="$2" 'BEGIN {printf "%.12f", w + 1 - 1 / 2400}')" \
        "$(awk -v n="$1" 'BEGIN {printf "%.12f", n + 1 / 2400}')" "$3/$name" ||
        fail "a Copernicus file for $1 $2"
}

# The README's worked example on such files: exactly the six tiles it names, which check
# passes and FERU-3 shows without creating any.
mkdir alps
for lat in 46 47; do for lon in 8 9 10; do copernicus $lat $lon alps; done; done
(cd alps && "$tool" import Copernicus_DSM_COG_30_*.tif --dir .) >out 2>err
expect_status "the Alps" 0 $?
expect_one_line "the Alps" out \
    '^relief-tiles: 6 tiles written, 0 skipped, 0 values clamped, 0 cells without data$'
[ "$(cd alps && ls *.30S | tr '\n' ' ')" = "46008.30S 46009.30S 46010.30S 47008.30S 47009.30S 47010.30S " ] ||
    fail "the Alps: $(cd alps && ls *.30S | tr '\n' ' ')"
(cd alps && "$tool" check --strict *.30S) >out 2>&1
expect_status "the Alps: check --strict" 0 $?
(cd alps && keys $((2 * samples_per_pass)) | run_feru3 "$work/alps-picture" 46010.30S >/dev/null)
expect_status "the Alps: FERU-3 46010.30S" 0 $?
[ "$(cd alps && ls *.30S | wc -l)" -eq 6 ] || fail "the Alps: FERU-3 created tiles"

# The Americas: west of 99 degrees west the signed longitudes cannot be named in a block's
# name; the import says so and names the option, and with --longitudes east the same bytes are
# named so that FERU-3 shows them.
mkdir cascades cascades/signed cascades/east
for lat in 46 47; do for lon in -122 -121 -120; do copernicus $lat $lon cascades; done; done
"$tool" import cascades/*.tif --dir cascades/signed >out 2>err
expect_status "the Cascades" 0 $?
expect_one_line "the Cascades" err \
    '^relief-tiles: 6 of the 6 tiles written cannot be shown: .*; --longitudes east names them all so that it does$'
"$tool" import cascades/*.tif --dir cascades/east --longitudes east >out 2>err
expect_status "the Cascades, east" 0 $?
[ -s err ] && fail "the Cascades, east: $(cat err)"
cmp -s cascades/signed/4600-122.30S cascades/east/46238.30S ||
    fail "the Cascades, east: other bytes than the signed names'"
(cd cascades/east && keys $((2 * samples_per_pass)) | run_feru3 "$work/cascades" 46240.30S >/dev/null)
expect_status "the Cascades: FERU-3 46240.30S" 0 $?
[ "$(ls cascades/east | wc -l)" -eq 6 ] || fail "the Cascades: FERU-3 created tiles"

# On a terminal the progress meter has its line to itself: the skipped tiles are named before
# it, the tiles no viewer can name after it.
"$tool" import cascades/*.tif --dir cascades/signed --area 46,-122,47,-121 --force >/dev/null 2>&1
rm cascades/signed/4700-122.30S
script -qefc "'$tool' import cascades/*.tif --dir cascades/signed 2>&1" /dev/null </dev/null >tty.out
expect_status "the meter on a terminal" 0 $?
tr -d '\r' <tty.out >tty.txt
grep -q '^0\.\.\.10\.\.\.20\.\.\.30\.\.\.40\.\.\.50\.\.\.60\.\.\.70\.\.\.80\.\.\.90\.\.\.100 - done\.$' tty.txt ||
    fail "the meter on a terminal: no meter line of its own: $(cat tty.txt)"
[ "$(grep -c '^relief-tiles: skipped ' tty.txt)" -eq 5 ] ||
    fail "the meter on a terminal: $(cat tty.txt)"

# check: status 1 with a field that stops the viewer, 2 for a usage error.
printf '  100 1.5%%  300' >bad.30S
"$tool" check bad.30S >out 2>&1
expect_status "check of a bad tile" 1 $?
grep -q '^bad.30S: byte 5: Type mismatch$' out || fail "check of a bad tile: $(cat out)"
"$tool" check >out 2>&1
expect_status "check without a file" 2 $?

finish

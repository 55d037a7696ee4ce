#!/usr/bin/env bash
# relief-tiles fetch end to end, against a server of the script's own laid out as the Copernicus
# GLO-90 bucket: the tiles are those of an import of the same files from disk, byte for byte; a
# degree without a file is a tile of 0; a server that fails is one line and status 1, the tiles
# already whole kept, and a run after it is mended reads only the files of the tiles missing.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
tool="$E2E_BIN/../tools/relief-tiles"
cp "$E2E_SOURCE/tests/gdal-tsan.supp" "$work/gdal-tsan.supp"
export TSAN_OPTIONS="suppressions=$work/gdal-tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
export LC_ALL=C
# GDAL tries a file that answers 500 again; the user's pause between tries is the tool's to keep,
# and a short one keeps the failing case quick.
export GDAL_HTTP_RETRY_DELAY=0.1

# Stand-ins for the bucket's files, 1200 x 1200 cells a degree as GLO-90's, named and laid out
# as it does; N47 E009 has none (all sea). Each degree's altitudes differ, so that a tile from
# the wrong file shows.
mkdir bucket disk
for degree in N46:E008 N46:E009 N47:E008 N46:E010 N47:E010; do
    lat=${degree%:*} lon=${degree#*:}
    name=Copernicus_DSM_COG_30_${lat}_00_${lon}_00_DEM
    python3 - "${lat#N}" "${lon#E}" >grid.asc <<'PY'
import sys
lat, lon, n = int(sys.argv[1]), int(sys.argv[2]), 1200
print(f"ncols {n}\nnrows {n}\nxllcorner {lon}\nyllcorner {lat}\ncellsize {1 / n}")
for row in range(n):
    print(" ".join(str((lat * 37 + lon * 101 + row * 3 + column * 7) % 4000 - 200)
                   for column in range(n)))
PY
    mkdir "bucket/$name"
    gdal_translate -q -a_srs EPSG:4326 -ot Int16 -of COG grid.asc "bucket/$name/$name.tif" ||
        fail "gdal_translate $name"
    ln -s "../bucket/$name/$name.tif" disk/
done

# serve [BROKEN...]: the bucket served, each file whose name ends with one of BROKEN answering
# 500; its address in $from. The server ends at the script's deadline whatever happens, and
# on every way out of the script before it.
server=""
stop_server() {
    [ -n "$server" ] || return 0
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
}
at_exit stop_server
serve() {
    stop_server
    rm -f port
    python3 "$lib/range_server.py" bucket port requests "$deadline_s" "$@" &
    server=$!
    wait_until "the server's port" test -s port || return 1
    from="http://127.0.0.1:$(cat port)"
}
fetch() { "$tool" fetch --from "$from" "$@"; }

serve

fetch --area 46,8,48,10 --dir fetched >out 2>err
expect_status "fetch" 0 $?
expect_one_line "fetch summary" out \
    '^relief-tiles: 4 tiles written, 0 skipped, 0 values clamped, 0 cells without data, 1 of them sea'
[ -s err ] && fail "fetch: standard error: $(cat err)"
python3 - fetched/47009.30S <<'PY' || fail "fetch: the sea's tile is not a tile of 0"
import sys
sys.exit(open(sys.argv[1], "rb").read() != b"    0" * 14400)
PY
grep -q ' bytes=' requests || fail "fetch: no range read: $(head requests)"
grep -qv "\.tif " requests && fail "fetch: asked for what is not a named file"

# The same files from disk, imported as one mosaic over the same area: the same tiles, the sea's
# included (where the mosaic has no file, its cells read 0).
mkdir imported
"$tool" import disk/Copernicus_DSM_COG_30_N46_00_E008_00_DEM.tif \
    disk/Copernicus_DSM_COG_30_N46_00_E009_00_DEM.tif \
    disk/Copernicus_DSM_COG_30_N47_00_E008_00_DEM.tif --area 46,8,48,10 --dir imported >out 2>err
expect_status "import from disk" 0 $?
diff -r imported fetched >/dev/null || fail "fetch: other tiles than an import of the files"

# Again: every tile kept, and nothing asked of the server.
: >requests
fetch --area 46,8,48,10 --dir fetched >out 2>err
expect_status "fetch again" 0 $?
grep -q '^relief-tiles: 0 tiles written, 4 skipped' out || fail "fetch again: $(cat out)"
[ -s requests ] && fail "fetch again: asked the server: $(head -3 requests)"

# A wider area while one file answers 500: one line naming the file, status 1, the four tiles
# as they were and nothing else in the folder.
serve E010_00_DEM.tif
cp -r fetched before
fetch --area 46,8,48,11 --dir fetched >out 2>err
expect_status "fetch from a failing server" 1 $?
grep -v ': it exists (--force replaces it)$' err >failure
expect_one_line "fetch from a failing server" failure \
    '^relief-tiles: cannot fetch http://127\.0\.0\.1:[0-9]+/Copernicus_DSM_COG_30_N46_00_E010_00_DEM/Copernicus_DSM_COG_30_N46_00_E010_00_DEM\.tif: HTTP response code: 500$'
diff -r before fetched >/dev/null || fail "fetch from a failing server: the tiles changed"
[ "$(ls -A fetched | wc -l)" -eq 4 ] || fail "fetch from a failing server: left $(ls -A fetched)"

# Mended: the two tiles missing are made, from their files alone, as an import of all five.
serve
: >requests
fetch --area 46,8,48,11 --dir fetched >out 2>err
expect_status "fetch after the server is mended" 0 $?
grep -q '^relief-tiles: 2 tiles written, 4 skipped' out || fail "fetch mended: $(cat out)"
grep -qv _E010_00_DEM requests && fail "fetch mended: read the files of tiles kept"
mkdir imported_all
"$tool" import disk/*.tif --area 46,8,48,11 --dir imported_all >out 2>err
expect_status "import of the five from disk" 0 $?
diff -r imported_all fetched >/dev/null || fail "fetch mended: other tiles than an import"

# What the server sends under a file's name is read as a GeoTIFF or not at all: a VRT there,
# which could read a local file into the tiles, is refused before any tile is written.
name=Copernicus_DSM_COG_30_N50_00_E008_00_DEM
mkdir "bucket/$name" other
gdal_translate -q -of VRT disk/Copernicus_DSM_COG_30_N46_00_E008_00_DEM.tif "bucket/$name/$name.tif"
fetch --area 50,8,51,9 --dir other >out 2>err
expect_status "fetch of a VRT under a file's name" 1 $?
expect_one_line "fetch of a VRT under a file's name" err \
    "^relief-tiles: http://.*/$name.tif is not a GeoTIFF raster that GDAL reads"
[ -z "$(ls -A other)" ] || fail "fetch of a VRT: left $(ls -A other)"

# The area is checked before the server is asked anything.
: >requests
fetch --area 46,-120,48,-118 --dir other >out 2>err
expect_status "fetch of tiles no viewer names" 1 $?
expect_one_line "fetch of tiles no viewer names" err '--longitudes east names them all'
[ -s requests ] && fail "fetch of tiles no viewer names: asked the server"

finish

#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when any is missing.
set -eu

packages=(
    cmake make g++ pkg-config
    clang-format          # the formatting that CI checks
    libgtest-dev libgmock-dev
    libpng-dev zlib1g-dev
    nlohmann-json3-dev    # the snapshot's JSON, written and read back in the tests
    libgif-dev            # the recording's animated GIF
    console-setup-linux   # the console fonts that the text modes' glyphs come from
    faketime              # a frozen wall clock for the end-to-end tests
    python3               # the end-to-end tests read the snapshots with it
    strace                # the whole-run benchmark: the system calls
    tmux                  # the terminal host's end-to-end tests run in its panes
    libsdl2-dev           # the window front end
    libx11-dev            # its X error handler, for a window that another client destroys
    xvfb xauth            # an X server of its own for the window tests
    libegl-mesa0 libgl1-mesa-dri  # GL for SDL as most desktops have it, its offscreen driver included
    xdotool               # keys to the window in its tests
    x11-apps              # xwd: pictures of the window in its tests
    x11-utils             # xwininfo, xprop, xkill: the window's state and its cut connection, in its tests
    openbox               # a window manager for the window tests and the window benchmark (it minimises)
    libgdal-dev           # relief-tiles: reads and resamples any raster GDAL opens
    libcli11-dev          # relief-tiles: its command line
    gdal-bin              # gdal_translate: the import tests' rasters; GDAL beside the benchmarks
    # The fuzz targets: clang 19 (the newest of Debian 12, the default of Debian 13; 14, Debian
    # 12's default, lacks the std::source_location that the run-time errors take), the
    # compiler-rt libraries with libFuzzer, and llvm-symbolizer for the findings' stack traces.
    clang-19 libclang-rt-19-dev llvm-19
    # make web: emscripten runs its JavaScript tools (the optimizer at -O1 and above needs
    # acorn) with the system's node, which finds Debian's node modules on NODE_PATH.
    emscripten nodejs node-acorn
    chromium              # the page's tests: headless, driven over its remote-debugging protocol
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

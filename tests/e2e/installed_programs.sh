#!/usr/bin/env bash
# make install end to end: the install rules put FERU-3, FERU-2, relief-tiles and the window's
# module into a fresh prefix, and the installed programs, found on the path and run from a folder of tiles far from
# the build, make the sample block and draw it exactly as the built ones do.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
build=$(cd "$E2E_BIN/.." && pwd)
prefix="$work/prefix"

cmake --install "$build" --prefix "$prefix" >install.log 2>&1 ||
    fail "cmake --install: $(tail -5 install.log)"
for program in FERU-3 FERU-2 relief-tiles; do
    [ -x "$prefix/bin/$program" ] || fail "install: no $prefix/bin/$program"
done
[ -s "$prefix/share/doc/feru/README.md" ] || fail "install: no README.md in share/doc/feru"
[ -n "$(find "$prefix" -name feru-window.so)" ] || fail "install: no window module"

# The installed FERU-3 loads the installed window module: with no X server at a display number
# that nobody has, it gets as far as asking the server.
stale=$((4000 + $$ % 1000))
while [ -e "/tmp/.X11-unix/X$stale" ] || [ -e "/tmp/.X$stale-lock" ]; do stale=$((stale + 1)); done
env -u WAYLAND_DISPLAY DISPLAY=":$stale" FERU_VIDEO=window "$prefix/bin/FERU-3" </dev/null \
    >/dev/null 2>err
expect_status "installed FERU-3 in a window" 2 $?
expect_one_line "installed FERU-3 in a window" err "no display server answers at DISPLAY=:$stale"

# The sample block made by the installed tool is the built tool's, byte for byte.
mkdir installed built
(cd installed && PATH="$prefix/bin:$PATH" relief-tiles sample .) >out 2>&1 ||
    fail "installed relief-tiles sample: $(cat out)"
"$E2E_BIN/../tools/relief-tiles" sample built >out 2>&1 || fail "relief-tiles sample: $(cat out)"
diff -r installed built >/dev/null || fail "the installed tool's sample block differs"

# Both passes over the sample's default block, then the input ends: with the wall clock frozen
# (it seeds the colours), the same picture from either FERU-3.
(cd installed && keys $((2 * samples_per_pass)) |
    frozen_clock PATH="$prefix/bin:$PATH" FERU_SNAPSHOT="$work/installed" FERU-3 >/dev/null 2>"$work/err")
expect_status "installed FERU-3" 0 $?
[ -s err ] && fail "installed FERU-3: standard error: $(cat err)"
(cd built && keys $((2 * samples_per_pass)) | frozen_feru3 "$work/built" >/dev/null 2>"$work/err")
expect_status "built FERU-3" 0 $?
cmp -s installed.png built.png || fail "the installed FERU-3 draws another picture"
check "the installed FERU-3's picture" "$work/installed" <<'PY'
state = snapshot.read_json(sys.argv[1] + ".json")
assert (state["program"], state["mode"], state["exitStatus"]) == ("FERU-3", 0x13, 0), state
PY
finish

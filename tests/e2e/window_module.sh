#!/usr/bin/env bash
# FERU-3 finds the window's module relative to its own folder, wherever the two are put
# together as the build and the install lay them out; without it, the window cannot be had,
# in one line and status 2, and the other front ends run as ever.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
: "${E2E_WINDOW_MODULE:?E2E_WINDOW_MODULE names the module's path from the programs' folder}"

# A display number that no X server has here (see front_end_choice.sh): the module, once
# loaded, finds nobody there.
stale=$((4000 + $$ % 1000))
while [ -e "/tmp/.X11-unix/X$stale" ] || [ -e "/tmp/.X$stale-lock" ]; do stale=$((stale + 1)); done

mkdir -p prefix/bin tiles
cp "$feru3" prefix/bin/
window() {
    (cd tiles && env -u WAYLAND_DISPLAY DISPLAY=":$stale" FERU_VIDEO=window \
        "$work/prefix/bin/FERU-3" </dev/null >/dev/null 2>"$work/err")
}

window
expect_status "no module" 2 $?
expect_one_line "no module" "$work/err" \
    "^FERU-3: FERU_VIDEO=window: cannot open a window: its module cannot be loaded: .*feru-window\.so"
(cd tiles && "$work/prefix/bin/FERU-3" </dev/null >/dev/null 2>"$work/err")
expect_status "no module, no window asked for" 0 $?

module="prefix/bin/$E2E_WINDOW_MODULE"
mkdir -p "$(dirname "$module")"
cp "$E2E_BIN/$E2E_WINDOW_MODULE" "$module"
window
expect_status "the module beside" 2 $?
expect_one_line "the module beside" "$work/err" \
    "^FERU-3: FERU_VIDEO=window: cannot open a window: no display server answers at DISPLAY=:$stale"
finish

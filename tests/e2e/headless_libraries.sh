#!/usr/bin/env bash
# Without a window, FERU-3 maps none of the window's libraries: not its module, not SDL, not
# Xlib, whether FERU_VIDEO says none or nothing can show the screen. Each run waits at its first
# key poll on an input with nothing in it yet, where its mappings are read; the input's end
# then ends it normally.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"

mkfifo "$work/keys"
program_pid=""
at_exit '[ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null'

# Its first key poll reads the input: it has opened the tile it reads by then.
polling() { [ -e 30089.30S ]; }

for environment in "FERU_VIDEO=none" "-u FERU_VIDEO -u DISPLAY -u WAYLAND_DISPLAY"; do
    rm -f ./*.30S
    # shellcheck disable=SC2086 # the environment is words for env
    env $environment "$feru3" <"$work/keys" >/dev/null 2>"$work/err" &
    program_pid=$!
    exec 3>"$work/keys"
    wait_until "$environment: the first key poll" polling
    maps=$(cat "/proc/$program_pid/maps" 2>/dev/null)
    grep -q 'libc\.so' <<<"$maps" || fail "$environment: no mappings read"
    found=$(grep -oE '[^/ ]*(feru-window|SDL|X11|xcb|GL)[^/ ]*$' <<<"$maps" | sort -u | tr '\n' ' ')
    [ -z "$found" ] || fail "$environment: the window's libraries are mapped: $found"
    exec 3>&-
    wait "$program_pid"
    expect_status "$environment: the end of the input" 0 $?
    program_pid=""
done
finish

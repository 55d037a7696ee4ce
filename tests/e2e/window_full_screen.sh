#!/usr/bin/env bash
# Alt+Enter without a window manager, on a 16:9 screen: the window covers the whole screen
# with the 4:3 picture centred between black bars, and going back puts it where it was with
# the picture filling it again. FERU-3 is held at the key prompt after a fatal report, on the
# blue status screen, so that the picture's edges are plain to see.
source "${E2E_SOURCE:?the source tree (ctest sets it)}/tests/e2e/lib/common.sh"
source "$lib/feru3.sh"
source "$lib/window.sh"

start_xvfb 1280x720
write_fatal_tile fatal && cd fatal
start_in_window "$feru3"
wait_for_picture "fatal report" <<<"$fatal_report_shown"

where() { xwininfo -id "$window_id" | grep -E "Absolute upper-left|Width|Height"; }
windowed=$(where)

press alt+Return
# 960 x 720 of picture between two bars of 160.
wait_for_picture "full screen" <<'PY'
(image.width, image.height) == (1280, 720) and all(
    image.rgb(x, y) == (0, 0, 170) for x in (160, 640, 1119) for y in (0, 360, 719)) and all(
    image.rgb(x, y) == (0, 0, 0) for x in (0, 159, 1120, 1279) for y in (0, 360, 719))
PY

press alt+Return
wait_for_picture "back from full screen" <<'PY'
(image.width, image.height) == (640, 480) and all(
    image.rgb(x, y) == (0, 0, 170) for x in (0, 320, 639) for y in (0, 240, 479))
PY
[ "$(where)" = "$windowed" ] || fail "back from full screen: $(where), was $windowed"

press F1
wait_for_end "F1 at the key prompt" 6

finish

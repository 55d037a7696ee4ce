#!/usr/bin/env bash
# Until the viewer exists, make run shows a small demonstration of the emulated machine.
set -eu
build=${1:-build}
echo "make run: the viewer is not built yet; this is a demonstration of the emulated PC."
echo "It shows a colour text screen, then a 320x200 palette cycle and a 360x480 picture."
echo "Any key goes on to the next stage; Esc ends the show."
exec "$build/programs/feru-demo"

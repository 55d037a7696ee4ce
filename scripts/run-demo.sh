#!/usr/bin/env bash
# Until the viewer exists, make run shows a small demonstration of the emulated machine.
set -eu
build=${1:-build}
echo "make run: the viewer is not built yet; this is a demonstration of the emulated PC."
exec "$build/programs/feru-demo"

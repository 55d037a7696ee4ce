#!/usr/bin/env bash
# Fails when a file includes a layer above its own, or the viewer's logic reaches the host.
set -u
top=${1:-.}
cd "$top" || exit 2
status=0
report() { echo "layering: $1"; status=1; }

# pc/ knows nothing of the viewer or of the front ends.
if grep -rnE '#include *"(host|core|console|display|programs)/' pc 2>/dev/null; then
    report "pc/ includes a layer above it"
fi
# console/ and display/ speak to pc/ only.
for dir in console display; do
    [ -d "$dir" ] || continue
    if grep -rnE '#include *"(host|core|programs)/' "$dir"; then
        report "$dir/ includes a layer above it"
    fi
done
# core/ reaches the machine only through its services; its tile reader uses the DOS file functions.
if [ -d core ]; then
    bad=$(grep -rnE '#include *[<"](\.\./)*(pc|host)/|#include *<SDL|#include *<(unistd|fcntl|termios|sys/)' core |
        grep -vE '^core/tiles[^:]*:[0-9]+:#include *[<"](\.\./)*pc/dos')
    if [ -n "$bad" ]; then
        echo "$bad"
        report "core/ reaches past its services"
    fi
fi
# host/ never calls the viewer.
if grep -rnE '#include *"(core|console|display|programs)/' host 2>/dev/null; then
    report "host/ includes the viewer"
fi
[ $status -eq 0 ] && echo "layering: clean"
exit $status

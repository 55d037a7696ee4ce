#!/usr/bin/env python3
"""pack_tiles.py FOLDER OUT: FOLDER's tiles (*.30S, sorted by name) as one gzip-compressed
file, which the page fetches in one request and unpacks into each run's folder. Inside the
gzip stream:

    FERU-TILES 1\\n
    NAME SIZE\\n  then SIZE bytes, the tile itself  (once for each tile)

NAME is the tile's file name (printable ASCII, no space, no slash), SIZE its length in
decimal. The gzip header holds no name and no time, so that the same tiles give the same
bytes."""

import gzip
import os
import re
import sys

MAGIC = b"FERU-TILES 1\n"
NAME = re.compile(r"[!-~]{1,64}")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    folder, out = sys.argv[1:]
    names = sorted(n for n in os.listdir(folder) if n.upper().endswith(".30S"))
    if not names:
        sys.exit(f"pack_tiles.py: no tiles in {folder}")
    packed = bytearray(MAGIC)
    for name in names:
        if not NAME.fullmatch(name) or "/" in name or "\\" in name:
            sys.exit(f"pack_tiles.py: {name!r} cannot be packed: not a plain tile name")
        with open(os.path.join(folder, name), "rb") as tile:
            data = tile.read()
        packed += f"{name} {len(data)}\n".encode("ascii") + data
    # Written beside and renamed: a build stopped half-way leaves no half a block.
    partial = out + ".partial"
    with open(partial, "wb") as file:
        with gzip.GzipFile(filename="", mode="wb", fileobj=file, compresslevel=9, mtime=0) as z:
            z.write(packed)
    os.replace(partial, out)


if __name__ == "__main__":
    main()

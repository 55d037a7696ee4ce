#!/usr/bin/env python3
"""The web build's programs under node (build-web/FERU-3-node.js, FERU-2-node.js, run by
web/node-harness.js) beside the native programs: on the sample block, with the same keys, the
same command tail, adapter and a frozen clock, each ends with the native exit status, the same
standard output and error, and the same snapshot (record and pixels).
Run: node_test.py WEB_BUILD NATIVE_BUILD. Exit status 77 when there is no node, no faketime or
no build; every run has a deadline, at which it is ended."""

import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e", "lib"))
from snapshot import read_png  # noqa: E402

CLOCK = "2026-01-01 12:00:00"  # the frozen wall clock of both runs, in UTC
RUN_SECONDS = 300  # far beyond what a run takes, on a slow host too

# name, program, command tail, keys (bytes of redirected standard input), adapter, the exit
# status both runs must end with
CASES = [
    ("status screen", "FERU-3", [], 200, "vga", 0),
    ("picture", "FERU-3", [], 2 * 86400 + 3, "vga", 0),
    ("tile name without .30S", "FERU-3", ["ABCDEFGHIJ"], 10, "vga", 2),
    ("FERU-2 refusing an EGA", "FERU-2", [], 10, "ega", 1),
    ("FERU-2 drawing", "FERU-2", ["31090.30S"], 400, "vga", 0),
]


def stage(sample, folder):
    os.mkdir(folder)
    for tile in glob.glob(os.path.join(sample, "*.30S")):
        shutil.copy(tile, folder)


def run(command, folder, keys, adapter, clock):
    """One run in folder; gives its exit status, output, error output and snapshot. clock is
    the settings that freeze its wall clock."""
    with open(os.path.join(folder, "keys"), "wb") as out:
        out.write(b"x" * keys)
    environment = {name: value for name, value in os.environ.items()
                   if not name.startswith(("FERU_", "FAKETIME"))}
    environment.update(clock, TZ="UTC", FERU_VIDEO="none", FERU_ADAPTER=adapter,
                       FERU_SNAPSHOT=os.path.join(folder, "shot"),
                       WEB_KEYS=os.path.join(folder, "keys"))
    with open(os.path.join(folder, "keys"), "rb") as keys_file:
        done = subprocess.run(command, stdin=keys_file, cwd=folder, env=environment,
                              capture_output=True, timeout=RUN_SECONDS)
    shot = os.path.join(folder, "shot")
    record = None
    if os.path.exists(shot + ".json"):
        with open(shot + ".json") as file:
            record = json.load(file)
    pixels = read_png(shot + ".png").rgb_rows() if os.path.exists(shot + ".png") else None
    return done.returncode, done.stdout, done.stderr, record, pixels


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    web, native = (os.path.abspath(path) for path in sys.argv[1:])
    sample = os.path.join(web, "sample")  # the tiles that the site's sample-block.gz packs
    built = os.path.exists(os.path.join(web, "FERU-3-node.js")) and os.path.isdir(sample)
    if not shutil.which("node") or not shutil.which("faketime") or not built:
        print("skipped: no node, no faketime or no web build")
        sys.exit(77)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="feru-node-") as folder:
        for number, (name, program, tail, keys, adapter, expected) in enumerate(CASES):
            runs = {}
            # Natively libfaketime freezes the clock, with the monotonic clock left real; the
            # harness hands FAKETIME to the web build's own frozen clock.
            for kind, command, clock in (
                    ("native", ["faketime", "-f", CLOCK,
                                os.path.join(native, "programs", program)] + tail,
                     {"FAKETIME_DONT_FAKE_MONOTONIC": "1"}),
                    ("node", ["node", os.path.join(web, f"{program}-node.js")] + tail,
                     {"FAKETIME": CLOCK})):
                place = os.path.join(folder, f"{number}-{kind}")
                stage(sample, place)
                runs[kind] = run(command, place, keys, adapter, clock)
            status, out, err, record, pixels = runs["node"]
            wrong = [what for what, at in (("exit status", 0), ("standard output", 1),
                                           ("standard error", 2), ("snapshot record", 3),
                                           ("snapshot pixels", 4))
                     if runs["node"][at] != runs["native"][at]]
            if wrong or status != expected:
                failures += 1
                print(f"FAILED: {name}: {', '.join(wrong) or 'nothing'} differ(s) from the native run's,"
                      f" exit status {expected} expected;"
                      f" node: status {status}, output {out[:200]!r}, error {err[:200]!r};"
                      f" native: status {runs['native'][0]}, output {runs['native'][1][:200]!r},"
                      f" error {runs['native'][2][:200]!r}")
            else:
                print(f"ok: {name} (exit status {status})")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The layers, checked along whole include chains: every header that a file of a layer reaches,
through any number of other headers, must be one its layer may use, and the core reaches no
POSIX header through a header of ours. Each source and header of the viewer's layers is run
through the compiler's preprocessor (-H lists every header opened, nested by depth); the
bottom layers, whose files include only their own folder and those below, are checked by their
direct includes, which is the same for them.

Run: check-layering.py SOURCE_TREE [COMPILER]; prints each violation with its chain, exits 1.
"""

import concurrent.futures
import os
import re
import subprocess
import sys

# The headers a layer above may take of a layer below: its interface.
ERRORS = {"errors/run_time_error.h"}
DOS_FILE_CALLS = {"pc/dos/dos_file_calls.h", "pc/dos/dos_errors.h", "pc/registers.h"}
CONSOLE = {"console/console.h", "console/error_names.h"}
# What the display backends take of the console besides: its notes of the modes they set.
CONSOLE_FOR_DISPLAYS = {"console/display_notes.h"}
DISPLAY = {"display/display.h"}

# For each layer: the folders whose headers it may use, and the single headers besides.
LAYERS = {
    "errors": ({"errors"}, set()),
    "console": ({"console", "pc"}, ERRORS),
    "display": ({"display", "pc"}, ERRORS | CONSOLE | CONSOLE_FOR_DISPLAYS),
    "core": ({"core"}, ERRORS | DOS_FILE_CALLS | CONSOLE | DISPLAY),
}
# Checked by their direct includes: the folders each may include.
BOTTOM = {"pc": {"pc"}, "host": {"host", "pc"}}

POSIX = re.compile(r"^(unistd|fcntl|poll|termios|pthread|dirent|dlfcn|sched|semaphore|spawn|"
                   r"syslog|pwd|grp|netdb|arpa/.*|netinet/.*|sys/.*)\.h$")
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def allowed(layer: str, header: str) -> bool:
    folders, files = LAYERS[layer]
    return header.split("/")[0] in folders or header in files


def chain_of(tree: str, compiler: str, path: str) -> list:
    """The headers opened while compiling PATH: (depth, path relative to the tree or absolute)."""
    command = [compiler, "-std=c++20", "-fsyntax-only", "-H", "-I", tree, "-x", "c++", path]
    result = subprocess.run(command, cwd=tree, capture_output=True, text=True)
    opened = []
    for line in result.stderr.splitlines():
        match = re.match(r"^(\.+) (.+)$", line)
        if not match:
            continue
        header = os.path.normpath(os.path.join(tree, match.group(2)))
        if header.startswith(tree + os.sep):
            header = os.path.relpath(header, tree)
        opened.append((len(match.group(1)), header))
    if result.returncode != 0:
        opened.append((0, "ERROR: " + result.stderr.strip().splitlines()[-1]))
    return opened


def check_chain(tree: str, compiler: str, layer: str, path: str) -> list:
    problems = []
    stack = [path]
    # Below a header that is reported, what it opens is not reported again.
    reported_depth = None
    for depth, header in chain_of(tree, compiler, path):
        if header.startswith("ERROR: "):
            problems.append(f"{path}: does not compile on its own: {header[7:]}")
            continue
        del stack[depth:]
        parent = stack[-1]
        stack.append(header)
        if reported_depth is not None and depth > reported_depth:
            continue
        reported_depth = None
        ours = not os.path.isabs(header)
        system = re.sub(r"^.*?/include/([a-z0-9_]+-linux-gnu/)?", "", header)
        if (ours and not allowed(layer, header)) or (
                not ours and not os.path.isabs(parent) and layer == "core" and POSIX.match(system)):
            problems.append(f"{layer}: {' -> '.join(stack)}")
            reported_depth = depth
    return problems


def check_direct(tree: str, layer: str, path: str) -> list:
    problems = []
    with open(os.path.join(tree, path), encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            match = QUOTED_INCLUDE.match(line)
            if match:
                folder = match.group(1).split("/")[0]
                if folder not in BOTTOM[layer]:
                    problems.append(f"{layer}: {path}:{number}: {match.group(1)}")
    return problems


def files_of(tree: str, folder: str) -> list:
    found = []
    for root, _, names in os.walk(os.path.join(tree, folder)):
        found += [os.path.relpath(os.path.join(root, name), tree) for name in names
                  if name.endswith((".h", ".cpp"))]
    return sorted(found)


def main() -> int:
    tree = os.path.abspath(sys.argv[1])
    compiler = sys.argv[2] if len(sys.argv) > 2 else "c++"
    problems = []
    for layer in BOTTOM:
        for path in files_of(tree, layer):
            problems += check_direct(tree, layer, path)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        jobs = [pool.submit(check_chain, tree, compiler, layer, path)
                for layer in LAYERS for path in files_of(tree, layer)]
        for job in jobs:
            problems += job.result()
    for problem in problems:
        print("layering:", problem)
    if not problems:
        print("layering: clean")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

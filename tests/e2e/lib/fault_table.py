"""FERU-3 against what files, descriptors and pipes can do: one case a row, each run headless in
a directory of its own, with its expected outcome (the exit status, the report on standard
output, a line on standard error) and, before and after, the content, time and kind of every
file there and in a folder beside it: nothing is ever written to a file the program did not
make, and nothing may hang.

Run: fault_table.py PROGRAM WORK_DIRECTORY PATIENCE_SECONDS [CASE...]; prints a line a case,
and exits 1 if any fails.
"""

import dataclasses
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from typing import Callable, Optional

import other_user

FIRST_TILE = "30089.30S"
SECOND_TILE = "30090.30S"
# A field above 32767 in the second sample: the survey ends in the Overflow report.
OVERFLOW = b"  100  20040000  300"


def keys(count: int) -> bytes:
    """Key presses that are no command: each key poll takes one byte, and the input's end ends
    the program normally."""
    return b"x" * count


def report(message: str) -> str:
    return r"\r\n" + re.escape(message) + r" in module FERU-3   at address [0-9A-F]{4}:[0-9A-F]{4}\r\n"


@dataclasses.dataclass
class Case:
    name: str
    setup: Callable[[str, str], None]
    status: int
    # The whole of standard output, as a pattern; None for nothing at all.
    output: Optional[str] = None
    # A pattern that standard error must match; None for nothing at all.
    error: Optional[str] = None
    # Standard input: these bytes, then its end; closed; or a pipe left non-blocking and empty
    # until the program has been seen to wait for it.
    input: object = dataclasses.field(default_factory=lambda: keys(20))
    # Descriptors the program starts without.
    closed: tuple = ()
    # Standard output a pipe whose reader has gone.
    broken_pipe: bool = False
    snapshot: Optional[str] = None
    # New files the program may leave behind (names in its directory), and files it may
    # replace by new ones.
    may_create: tuple = ()
    may_replace: tuple = ()
    # Run as a user other than root, for whom permissions hold (when run as root).
    unprivileged: bool = False
    # Run while the program runs, once it has been started.
    meanwhile: Optional[Callable[[str, str], None]] = None
    # Checked once it has ended.
    check: Optional[Callable[[str, str], Optional[str]]] = None


def write(path: str, data: bytes, mode: int = 0o644) -> None:
    with open(path, "wb") as f:
        f.write(data)
    os.chmod(path, mode)


def overflow_tile(here: str, outside: str) -> None:
    write(os.path.join(here, FIRST_TILE), OVERFLOW)


def fifo(mode: int) -> Callable[[str, str], None]:
    def setup(here: str, outside: str) -> None:
        os.mkfifo(os.path.join(here, FIRST_TILE))
        os.chmod(os.path.join(here, FIRST_TILE), mode)
    return setup


def link(target: Callable[[str, str], str]) -> Callable[[str, str], None]:
    def setup(here: str, outside: str) -> None:
        os.symlink(target(here, outside), os.path.join(here, FIRST_TILE))
    return setup


def linked_tile(here: str, outside: str) -> None:
    write(os.path.join(outside, "tile"), b"  100  200")
    os.symlink(os.path.join(outside, "tile"), os.path.join(here, FIRST_TILE))


def two_tiles(here: str, outside: str) -> None:
    write(os.path.join(here, FIRST_TILE), b"  100")
    write(os.path.join(here, SECOND_TILE), b"  200")
    # The replacement, and a second name for the tile it replaces, so both can be checked.
    write(os.path.join(outside, "new"), b"  300")
    os.link(os.path.join(here, SECOND_TILE), os.path.join(outside, "old"))


def replace_second_tile(here: str, outside: str) -> None:
    os.rename(os.path.join(outside, "new"), os.path.join(here, SECOND_TILE))


def snapshot_exit_status(status: int) -> Callable[[str, str], Optional[str]]:
    def check(here: str, outside: str) -> Optional[str]:
        try:
            with open(os.path.join(here, "shot.json")) as f:
                written = json.load(f)["exitStatus"]
        except (OSError, ValueError, KeyError) as error:
            return f"no snapshot: {error}"
        if not os.path.getsize(os.path.join(here, "shot.png")):
            return "an empty snapshot picture"
        return None if written == status else f"snapshot says exit status {written}"
    return check


def snapshot_onto_link(here: str, outside: str) -> None:
    write(os.path.join(outside, "precious"), b"not a snapshot")
    os.symlink(os.path.join(outside, "precious"), os.path.join(here, "shot.png"))


def snapshot_replaced(here: str, outside: str) -> Optional[str]:
    path = os.path.join(here, "shot.png")
    if os.path.islink(path) or not os.path.isfile(path):
        return "shot.png is not a file of its own"
    with open(path, "rb") as f:
        return None if f.read(8) == b"\x89PNG\r\n\x1a\n" else "shot.png is no PNG"


class SkipCase(Exception):
    pass


def full_file_system(here: str, outside: str) -> None:
    """A small tmpfs at here/full, filled up."""
    full = os.path.join(here, "full")
    os.mkdir(full)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", full],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if mounted.returncode != 0:
        os.rmdir(full)
        raise SkipCase("no tmpfs can be mounted here")
    filler = os.open(os.path.join(full, "filler"), os.O_WRONLY | os.O_CREAT, 0o644)
    for chunk in (4096, 1):
        try:
            while True:
                os.write(filler, b"\0" * chunk)
        except OSError:
            pass
    os.close(filler)


def four_gib_tile(size: int) -> Callable[[str, str], None]:
    """A sparse tile of SIZE bytes, which the file system need not store."""
    def setup(here: str, outside: str) -> None:
        with open(os.path.join(here, FIRST_TILE), "wb") as f:
            try:
                f.truncate(size)
            except OSError as error:
                raise SkipCase(f"no sparse file of {size} bytes here: {error}")
    return setup


def unwritable_folder(here: str, outside: str) -> None:
    os.mkdir(os.path.join(here, "locked"))
    os.chmod(os.path.join(here, "locked"), 0o555)
    # The user the program runs as makes the missing tile here.
    os.chmod(here, 0o777)


SNAPSHOT_FAILED = 73
ACCESS_ERROR = report("Path/File access error")
# Unseen, a run that fails leaves its text screen on standard error: here the status line of
# the first tile, since the report itself went to standard output.
FIRST_TILE_SCREEN = r" {20}READING DATA-FILE : 30089\.30S\n$"

CASES = [
    Case("standard input closed", overflow_tile, 0, input=None, closed=(0,)),
    Case("standard output closed", overflow_tile, 6, error="^" + FIRST_TILE_SCREEN, closed=(1,)),
    Case("standard error closed", overflow_tile, 6, output=report("Overflow"), closed=(2,)),
    Case("a FIFO that may be written", fifo(0o666), 75, output=ACCESS_ERROR),
    Case("a FIFO that may only be read", fifo(0o444), 75, output=ACCESS_ERROR),
    Case("a FIFO that may only be written", fifo(0o222), 75, output=ACCESS_ERROR),
    Case("a device", link(lambda here, outside: "/dev/zero"), 75, output=ACCESS_ERROR),
    Case("a link to nothing", link(lambda here, outside: "nothing.30S"), 75, output=ACCESS_ERROR),
    Case("a link to nothing outside",
         link(lambda here, outside: os.path.join(outside, "nothing.30S")), 75,
         output=ACCESS_ERROR),
    # Three samples read through the link; the next tile, missing, is made empty.
    Case("a link to a tile outside", linked_tile, 0, input=keys(3), may_create=(SECOND_TILE,)),
    Case("a directory", lambda here, outside: os.mkdir(os.path.join(here, FIRST_TILE)), 75,
         output=ACCESS_ERROR),
    # Longer than DOS can hold: refused at once, where reading it on would never end.
    Case("a tile of 4 GiB", four_gib_tile(1 << 32), 75, output=ACCESS_ERROR),
    Case("a tile of more than 4 GiB, as another user", four_gib_tile((1 << 32) + 5), 75,
         output=ACCESS_ERROR, unprivileged=True),
    # The second tile is replaced while the program waits at the first tile's second sample;
    # the keys then take the survey into the third tile, which is missing and made empty.
    Case("a tile replaced during the run", two_tiles, 0, input=[keys(1), keys(3)],
         meanwhile=replace_second_tile, may_create=("30091.30S",)),
    Case("standard output a pipe that nobody reads", overflow_tile, 141, broken_pipe=True,
         error=r"^FERU-3: standard output is a pipe that nobody reads any more\n" + FIRST_TILE_SCREEN,
         snapshot="shot", may_create=("shot.png", "shot.json"), check=snapshot_exit_status(141)),
    Case("a non-blocking input with nothing in it yet", overflow_tile, 6,
         input="non-blocking", output=report("Overflow"), error="^" + FIRST_TILE_SCREEN),
    # The input's end at the first key poll ends the program at once.
    Case("a snapshot onto a link", snapshot_onto_link, 0, input=b"", snapshot="shot",
         may_create=(FIRST_TILE, "shot.json"), may_replace=("shot.png",),
         check=lambda here, outside: snapshot_replaced(here, outside)),
    Case("a snapshot into a full file system", full_file_system, SNAPSHOT_FAILED, input=b"",
         snapshot="full/shot", may_create=(FIRST_TILE,),
         error=r"^FERU-3: cannot write full/shot\.(png|json): No space left on device\n$"),
    Case("a snapshot into an unwritable folder", unwritable_folder, SNAPSHOT_FAILED, input=b"",
         snapshot="locked/shot", may_create=(FIRST_TILE,), unprivileged=True,
         error=r"^FERU-3: cannot write locked/shot\.(png|json): Permission denied\n$"),
]

# Files longer than this are compared by their size, time and ends, not read whole.
LARGEST_COMPARED = 1 << 20


def ends_of(path: str) -> tuple:
    with open(path, "rb") as f:
        first = f.read(1 << 16)
        f.seek(-(1 << 16), os.SEEK_END)
        return first, f.read()


def file_states(*folders: str) -> dict:
    """Every entry below the folders: its kind, link target or content, mode and time of its
    last change."""
    states = {}
    for folder in folders:
        for root, directories, files in os.walk(folder):
            for name in directories + files:
                path = os.path.join(root, name)
                status = os.lstat(path)
                if os.path.islink(path):
                    what = ("link", os.readlink(path))
                elif os.path.isfile(path) and status.st_size > LARGEST_COMPARED:
                    what = ("large file", status.st_size, ends_of(path))
                elif os.path.isfile(path):
                    with open(path, "rb") as f:
                        what = ("file", f.read())
                else:
                    what = ("other", status.st_mode & 0o170000)
                # A folder's own time moves with any entry made and removed in it (a temporary
                # file); its entries are compared one by one.
                changed = None if os.path.isdir(path) else status.st_mtime_ns
                states[path] = (what, status.st_mode, changed)
    return states


def waiting_for_input(pid: int) -> bool:
    """Whether a thread of the process sleeps in a poll, as the program's thread does while it
    waits for input (the headless front end and the timer wait otherwise)."""
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/wchan") as f:
                if f.read().startswith(("poll_schedule_timeout", "do_sys_poll")):
                    return True
    except OSError:
        pass
    return False


def run(program: str, case: Case, here: str, outside: str, patience: float) -> list:
    problems = []
    # None of the caller's settings: only the case's own.
    env = {name: value for name, value in os.environ.items() if not name.startswith("FERU_")}
    env["FERU_VIDEO"] = "none"
    if case.snapshot:
        env["FERU_SNAPSHOT"] = case.snapshot
    stdin = subprocess.DEVNULL
    feed = None
    if isinstance(case.input, (bytes, list)) or case.input == "non-blocking":
        feed_read, feed = os.pipe()
        if case.input == "non-blocking":
            os.set_blocking(feed_read, False)
        stdin = feed_read
    out_path = os.path.join(outside, "..", f"{id(case)}.out")
    err_path = os.path.join(outside, "..", f"{id(case)}.err")
    stdout = open(out_path, "wb")
    if case.broken_pipe:
        pipe_read, pipe_write = os.pipe()
        os.close(pipe_read)
        stdout.close()
        stdout = pipe_write
    stderr = open(err_path, "wb")

    def without_descriptors() -> None:
        # As a shell starts it: Python ignores SIGPIPE, and the program would inherit that.
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)
        for fd in case.closed:
            os.close(fd)
        if case.unprivileged and os.geteuid() == 0:
            other_user.become_nobody()

    process = subprocess.Popen([program], cwd=here, env=env, stdin=stdin, stdout=stdout,
                               stderr=stderr, preexec_fn=without_descriptors)
    for end in (stdin, stdout, stderr):
        if isinstance(end, int):
            if end >= 0:
                os.close(end)
        else:
            end.close()
    deadline = time.monotonic() + patience
    try:
        if case.input == "non-blocking":
            # Nothing until the program has been seen waiting for it (had it taken the empty
            # input for its end, it would have ended by then).
            while not waiting_for_input(process.pid):
                if process.poll() is not None:
                    problems.append("ended before its input came")
                    break
                if time.monotonic() > deadline:
                    problems.append("never waited for its input")
                    break
                time.sleep(0.01)
            case_input = [keys(20)]
        else:
            case_input = case.input if isinstance(case.input, list) else [case.input]
        if feed is not None:
            for number, part in enumerate(case_input):
                if number > 0 and case.meanwhile:
                    case.meanwhile(here, outside)
                try:
                    os.write(feed, part)
                except BrokenPipeError:
                    break
            os.close(feed)
            feed = None
        elif case.meanwhile:
            case.meanwhile(here, outside)
        process.wait(timeout=max(deadline - time.monotonic(), 1))
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        problems.append(f"still running after {patience:.0f} s: it hangs")
        return problems
    finally:
        if feed is not None:
            os.close(feed)
    if process.returncode != case.status:
        problems.append(f"exit status {process.returncode}, expected {case.status}")
    with open(err_path, "rb") as f:
        error_text = f.read().decode("latin-1")
    if case.error is None and error_text:
        problems.append(f"standard error: {error_text!r}")
    elif case.error is not None and not re.search(case.error, error_text):
        problems.append(f"standard error {error_text!r}, expected {case.error!r}")
    if not case.broken_pipe:
        with open(out_path, "rb") as f:
            output = f.read().decode("latin-1")
        expected = "" if case.output is None else case.output
        if not re.fullmatch(expected, output):
            problems.append(f"standard output {output!r}")
    if case.check:
        problem = case.check(here, outside)
        if problem:
            problems.append(problem)
    return problems


def main() -> int:
    program, work, patience = sys.argv[1], sys.argv[2], float(sys.argv[3])
    chosen = set(sys.argv[4:])
    failed = False
    # The build may lie in a folder that only root can enter: the other user runs a copy of the
    # program in the work folder, which it finds its way to.
    unprivileged_program = os.path.join(work, os.path.basename(program))
    shutil.copy2(program, unprivileged_program)
    os.chmod(unprivileged_program, 0o755)
    os.chmod(work, 0o711)
    other_user_runs = os.geteuid() != 0 or other_user.reaches(unprivileged_program)
    for number, case in enumerate(CASES):
        if chosen and case.name not in chosen:
            continue
        if case.unprivileged and not other_user_runs:
            print(f"{case.name:45} skipped: {other_user.out_of_reach(unprivileged_program)}",
                  flush=True)
            continue
        base = os.path.join(work, f"case{number}")
        here, outside = os.path.join(base, "here"), os.path.join(base, "outside")
        os.makedirs(here)
        os.makedirs(outside)
        if case.unprivileged:
            # Another user finds the way to the case's folder.
            os.chmod(base, 0o711)
        try:
            problems = run_case(unprivileged_program if case.unprivileged else program, case,
                                here, outside, base, patience)
        except SkipCase as reason:
            print(f"{case.name:45} skipped: {reason}", flush=True)
            continue
        finally:
            if os.path.ismount(os.path.join(here, "full")):
                subprocess.run(["umount", os.path.join(here, "full")])
        verdict = "ok" if not problems else "FAIL: " + "; ".join(problems)
        print(f"{case.name:45} {verdict}", flush=True)
        failed = failed or bool(problems)
    return 1 if failed else 0


def run_case(program: str, case: Case, here: str, outside: str, base: str,
             patience: float) -> list:
    """Sets the case up, runs it, and gives what went wrong, the files included."""
    case.setup(here, outside)
    before = file_states(here, outside)
    for name in case.may_replace:
        before.pop(os.path.join(here, name), None)
    # A file's time is only seen to change if the clock has moved on since it was set.
    time.sleep(0.01)
    problems = run(program, case, here, outside, patience)
    after = file_states(here, outside)
    if case.meanwhile:
        # What the case itself moved: the replacement, whole, under the tile's name.
        before[os.path.join(here, SECOND_TILE)] = before.pop(os.path.join(outside, "new"))
    for path, state in before.items():
        if after.get(path) != state:
            problems.append(f"{os.path.relpath(path, base)} changed or gone")
    for path in after.keys() - before.keys():
        relative = os.path.relpath(path, here)
        if relative not in case.may_create + case.may_replace:
            problems.append(f"{os.path.relpath(path, base)} made")
    return problems


if __name__ == "__main__":
    sys.exit(main())

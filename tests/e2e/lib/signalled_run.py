"""Runs a program unseen with its keys from a pipe that stays open, waits until it has taken
every key given, sends it a signal, and waits for its end. Each key poll takes one byte and an
empty open pipe is waited for, so the program is then waiting at a known poll.

usage: signalled_run.py PROGRAM DIRECTORY KEYS SIGNAL PREFIX PATIENCE_S
Prints the exit status; standard output and error go to PREFIX.out and PREFIX.err, the
snapshot to PREFIX.png and PREFIX.json."""

import array
import fcntl
import os
import signal
import subprocess
import sys
import termios
import time

ENDING_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


def unread(pipe_end):
    count = array.array("i", [0])
    fcntl.ioctl(pipe_end, termios.FIONREAD, count)
    return count[0]


def default_signals():
    # A shell's background job starts with SIGINT ignored, and an ignored signal stays so.
    for number in ENDING_SIGNALS:
        signal.signal(number, signal.SIG_DFL)


def main():
    program, directory, keys, name, prefix = sys.argv[1:6]
    patience_s = float(sys.argv[6])
    env = {key: value for key, value in os.environ.items() if not key.startswith("FERU_")}
    env.update(FERU_VIDEO="none", FERU_SPEED="max", FERU_SNAPSHOT=prefix)
    with open(prefix + ".out", "wb") as out, open(prefix + ".err", "wb") as err:
        process = subprocess.Popen([program], cwd=directory, stdin=subprocess.PIPE, stdout=out,
                                   stderr=err, env=env, preexec_fn=default_signals)
    deadline = time.monotonic() + patience_s
    try:
        process.stdin.write(b"x" * int(keys))
        process.stdin.flush()
        while unread(process.stdin.fileno()) > 0 and process.poll() is None:
            if time.monotonic() > deadline:
                sys.exit(f"the keys were not taken within {patience_s:.0f} s")
            time.sleep(0.01)
        if process.poll() is not None:
            sys.exit(f"ended with status {process.returncode} before the signal")
        process.send_signal(getattr(signal, name))
        status = process.wait(timeout=max(deadline - time.monotonic(), 1))
    except subprocess.TimeoutExpired:
        sys.exit(f"still running {patience_s:.0f} s after {name}")
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
        process.stdin.close()
    print(status)


if __name__ == "__main__":
    main()

"""FERU-3 with FERU_VIDEO=terminal on a pseudo-terminal of this script's own, which answers as a
terminal that can redefine its palette does: CSI 0 n for each status request (CSI 5 n), the
colour of palette entry 0 for an OSC 4 query, in the order they come. Once the picture is
drawn in palette entries and its palette animated (OSC 4 changes of the entries drawn, after
the first frame's), the program is ended as the argument says: "esc" types Esc, a signal name
(TERM, HUP, ...) sends that signal. Everything the program wrote is kept in the output file;
its exit status is printed. The program is ended on every way out of this script.

    answering_terminal.py PROGRAM DIRECTORY END OUTPUT PATIENCE_S
"""
import fcntl
import os
import pty
import re
import select
import signal
import struct
import sys
import termios
import time

STATUS_REQUEST = b"\x1b[5n"
PALETTE_QUERY = re.compile(rb"\x1b\]4;(\d+);\?(\x07|\x1b\\)")
PALETTE_SET = re.compile(rb"\x1b\]4;\d+;rgb:")
# A foreground or background in a palette entry, where 24-bit colours are announced.
IN_PALETTE_ENTRY = re.compile(rb"\x1b\[[34]8;5;")
COLUMNS, ROWS = 100, 40


class Ended(Exception):
    pass


def end_on_signals():
    def leave(number, _frame):
        raise Ended(f"ended by signal {number}")

    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        signal.signal(number, leave)


def start(program, directory):
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        os.chdir(directory)
        env = dict(os.environ, FERU_VIDEO="terminal", TERM="xterm-256color",
                   COLORTERM="truecolor")
        os.execve(program, [program], env)
    return pid, master


class Terminal:
    """What the program wrote, and the answers to it, in order."""

    def __init__(self, master):
        self.master = master
        self.output = bytearray()
        self.answered_up_to = 0
        self.open = True

    def pump(self, seconds):
        readable, _, _ = select.select([self.master], [], [], seconds)
        if not readable:
            return
        try:
            chunk = os.read(self.master, 65536)
        except OSError:
            chunk = b""
        if not chunk:
            self.open = False
            return
        self.output += chunk
        self.answer()

    def answer(self):
        while True:
            rest = bytes(self.output[self.answered_up_to:])
            query = PALETTE_QUERY.search(rest)
            status = rest.find(STATUS_REQUEST)
            if query and (status < 0 or query.start() < status):
                entry, end = query.group(1), query.group(2)
                os.write(self.master, b"\x1b]4;" + entry + b";rgb:0000/0000/0000" + end)
                self.answered_up_to += query.end()
            elif status >= 0:
                os.write(self.master, b"\x1b[0n")
                self.answered_up_to += status + len(STATUS_REQUEST)
            else:
                return

    def pump_until(self, condition, patience_s):
        deadline = time.monotonic() + patience_s
        while not condition():
            if not self.open or time.monotonic() >= deadline:
                return False
            self.pump(0.05)
        return True


def animated(terminal):
    # Cells drawn in palette entries, and more OSC 4 changes of them than the first frame's.
    return (len(PALETTE_SET.findall(terminal.output)) > 16 and
            IN_PALETTE_ENTRY.search(terminal.output) is not None)


def main():
    program, directory, end, output, patience = sys.argv[1:6]
    patience_s = float(patience)
    end_on_signals()
    pid, master = start(program, directory)
    status = None
    terminal = Terminal(master)
    try:
        if not terminal.pump_until(lambda: animated(terminal), patience_s):
            print("the palette was never animated", file=sys.stderr)
            return 1
        if end == "esc":
            os.write(master, b"\x1b")
        else:
            os.kill(pid, getattr(signal, "SIG" + end))
        terminal.pump_until(lambda: not terminal.open, patience_s)
        deadline = time.monotonic() + patience_s
        while status is None and time.monotonic() < deadline:
            ended, code = os.waitpid(pid, os.WNOHANG)
            if ended == pid:
                status = os.waitstatus_to_exitcode(code)
            else:
                time.sleep(0.05)
        if status is None:
            print("the program did not end", file=sys.stderr)
            return 1
        print(status if status >= 0 else 128 - status)
        return 0
    except Ended as reason:
        print(reason, file=sys.stderr)
        return 1
    finally:
        with open(output, "wb") as kept:
            kept.write(terminal.output)
        if status is None:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)


sys.exit(main())

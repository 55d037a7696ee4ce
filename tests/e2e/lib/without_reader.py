"""Runs the command given with standard output a pipe whose reader has gone, as a pipeline
leaves it once the program after it has ended, and SIGPIPE as a shell leaves it."""

import os
import signal
import sys

read_end, write_end = os.pipe()
os.close(read_end)
os.dup2(write_end, 1)
os.close(write_end)
signal.signal(signal.SIGPIPE, signal.SIG_DFL)
os.execvp(sys.argv[1], sys.argv[1:])

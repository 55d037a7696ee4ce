"""Another user than root, for the cases where file permissions must hold: root passes them by.
That user, nobody, runs a copy of the program that the script puts in its work folder, since the
build may lie where only root can enter; where the work folder is out of its reach as well (a
TMPDIR of root's own), the cases are skipped, each with one line."""

import os
import subprocess

NOBODY = 65534


def become_nobody() -> None:
    """Run in the child before it becomes the program."""
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


def reaches(program: str) -> bool:
    """Whether the other user can run PROGRAM, every folder on the way to it open to it."""
    return subprocess.run(["test", "-x", program], preexec_fn=become_nobody).returncode == 0


def out_of_reach(program: str) -> str:
    return f"user nobody cannot reach {program}"

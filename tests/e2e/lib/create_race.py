"""Runs of FERU-3 that race to create one missing tile under a strict umask, which leaves the
winner's new file read-only on the host: every run must end normally, whoever wins, and the tile
must stay as the winner made it. The runs of a round are held at a gate and let go together.

Run: create_race.py PROGRAM WORK_DIRECTORY PATIENCE_SECONDS; prints a line a round, and exits 1
if any fails.
"""

import os
import shutil
import subprocess
import sys
import time

import other_user

TILE = "30089.30S"
ROUNDS = 5
AT_ONCE = 10
UMASKS = (0o222, 0o277)


def clean_environment() -> dict:
    env = {name: value for name, value in os.environ.items() if not name.startswith("FERU_")}
    env["FERU_VIDEO"] = "none"
    return env


def as_user(mask: int, unprivileged: bool):
    def setup() -> None:
        os.umask(mask)
        if unprivileged:
            other_user.become_nobody()
    return setup


def run_round(program: str, here: str, mask: int, unprivileged: bool, patience: float) -> list:
    """AT_ONCE runs in HERE, where the tile is missing; what went wrong."""
    gate_read, gate_write = os.pipe()
    # Each waits at the gate (its end, when the last has been started), then becomes FERU-3.
    command = ["bash", "-c", f'read -r _ <&{gate_read}; exec "$0" {gate_read}<&-', program]
    runs = []
    problems = []
    try:
        for number in range(AT_ONCE):
            out = open(os.path.join(here, "..", f"run{number}.out"), "w+b")
            err = open(os.path.join(here, "..", f"run{number}.err"), "w+b")
            runs.append((subprocess.Popen(command, cwd=here, env=clean_environment(),
                                          stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                          pass_fds=(gate_read,),
                                          preexec_fn=as_user(mask, unprivileged)), out, err))
        os.close(gate_write)
        gate_write = -1
        deadline = time.monotonic() + patience
        for number, (process, out, err) in enumerate(runs):
            try:
                status = process.wait(timeout=max(deadline - time.monotonic(), 1))
            except subprocess.TimeoutExpired:
                problems.append(f"run {number} still running after {patience:.0f} s")
                continue
            out.seek(0)
            err.seek(0)
            output, error = out.read(), err.read()
            if status != 0 or output or error:
                problems.append(f"run {number}: exit status {status}, output {output!r}, "
                                f"error {error!r}")
    finally:
        if gate_write >= 0:
            os.close(gate_write)
        os.close(gate_read)
        for process, out, err in runs:
            if process.poll() is None:
                process.kill()
                process.wait()
            out.close()
            err.close()
    names = sorted(os.listdir(here))
    if names != [TILE]:
        problems.append(f"the folder holds {names}")
    elif os.path.getsize(os.path.join(here, TILE)) != 0:
        problems.append("the tile is not empty")
    elif os.stat(os.path.join(here, TILE)).st_mode & 0o777 != 0o666 & ~mask:
        problems.append(f"the tile's mode is {os.stat(os.path.join(here, TILE)).st_mode:o}")
    return problems


def main() -> int:
    program, work, patience = os.path.abspath(sys.argv[1]), sys.argv[2], float(sys.argv[3])
    users = [False]
    if os.geteuid() == 0:
        # Root opens past the permission bits; another user meets them.
        os.chmod(work, 0o711)
        reachable = os.path.join(work, "race-" + os.path.basename(program))
        shutil.copy2(program, reachable)
        os.chmod(reachable, 0o755)
        if other_user.reaches(reachable):
            users.append(True)
        else:
            print(f"runs racing as another user: skipped: {other_user.out_of_reach(reachable)}",
                  flush=True)
    failed = False
    for unprivileged in users:
        for mask in UMASKS:
            for number in range(ROUNDS):
                base = os.path.join(work, f"race-{int(unprivileged)}-{mask:o}-{number}")
                here = os.path.join(base, "here")
                os.makedirs(here)
                os.chmod(base, 0o777)
                os.chmod(here, 0o777)
                problems = run_round(reachable if unprivileged else program, here, mask,
                                     unprivileged, patience)
                who = "another user" if unprivileged else "this user"
                name = f"{AT_ONCE} runs racing, umask {mask:04o}, {who}, round {number + 1}"
                verdict = "ok" if not problems else "FAIL: " + "; ".join(problems)
                print(f"{name:55} {verdict}", flush=True)
                failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

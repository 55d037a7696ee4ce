#!/usr/bin/env python3
"""The page's cost in headless Chromium (served by scripts/serve-web.py), at each pace:
  still:   FERU-3's status screen, held by P from the start of the survey;
  palette: FERU-3's endless palette loop, reached flat out, then stepped down to the pace.
For each, over SECONDS of wall time: the processor time of the whole browser (every process of
its session: the page's renderer with the program's threads, and the compositor, which draws
in software without a GPU) and of the renderers' main threads (where the page scans and draws),
each a share of one core, from /proc. A benchmark: it prints figures and asserts nothing.

    bench/page_benchmark.py [SITE [SECONDS]]   (SITE: build-web/site, SECONDS: 5)"""

import os
import shutil
import signal
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e", "lib"))
from cdp import Browser, wait_for  # noqa: E402
from page_test import SERVE, drawn, open_link, status_screen, view  # noqa: E402

PACES = ["8088", "286", "386", "486", "max"]
DEADLINE_SECONDS = 1800  # for the whole run, well beyond what its waits allow
TICKS = os.sysconf("SC_CLK_TCK")

# As soon as the program's machine is shown, P (make and break codes of set 1): the survey's
# first key poll takes it and pauses until the next key, the status screen standing still.
HOLD_STATUS = """new Promise((resolve) => {
  const look = () => {
    const m = feru.lastModule;
    if (m && m.UTF8ToString(m._feruPaceText())) {
      m._feruScanCode(0x19);
      m._feruScanCode(0x99);
      resolve(true);
    } else {
      setTimeout(look, 1);
    }
  };
  look();
})"""


def pace_text(browser):
    return browser.evaluate("feru.lastModule.UTF8ToString(feru.lastModule._feruPaceText())")


def step_down_to(browser, pace):
    """Ctrl+F11's step, as the page's pace buttons give it, until the machine keeps the pace."""
    wanted = "(max)" if pace == "max" else f" {pace} ("

    def there():
        if wanted in pace_text(browser):
            return True
        browser.evaluate("feru.lastModule._feruStepPace(0)")
        return False
    wait_for(there, 10, f"the pace of {pace}")


def stat_fields(path):
    """The fields after the name in parentheses (which may hold blanks), from the state on."""
    with open(path) as stat:
        return stat.read().rsplit(")", 1)[1].split()


def session_ticks(session):
    """User and system ticks of every process of the session, and of the renderers' main
    threads."""
    whole = renderers = 0
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            fields = stat_fields(f"/proc/{pid}/stat")
            if int(fields[3]) != session:
                continue
            ticks = int(fields[11]) + int(fields[12])
            whole += ticks
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                if b"--type=renderer" in cmdline.read():
                    main = stat_fields(f"/proc/{pid}/task/{pid}/stat")
                    renderers += int(main[11]) + int(main[12])
        except (OSError, IndexError, ValueError):
            continue  # a process that ended meanwhile
    return whole, renderers


def measure(session, seconds):
    before, started = session_ticks(session), time.monotonic()
    time.sleep(seconds)
    after, elapsed = session_ticks(session), time.monotonic() - started
    return [100 * (b - a) / (elapsed * TICKS) for a, b in zip(before, after)]


def still(browser, pace, session, seconds):
    open_link(browser, f"?program=FERU-3&speed={pace}")
    browser.evaluate(HOLD_STATUS, 60)
    wait_for(lambda: status_screen(view(browser)), 60, "status screen")
    figures = measure(session, seconds)
    held = status_screen(view(browser))
    return figures, "" if held else "  (the status screen was left meanwhile)"


def palette(browser, pace, session, seconds):
    open_link(browser, "?program=FERU-3&speed=max")
    wait_for(lambda: view(browser)["width"] == 320, 120, "the picture's mode")
    drawn(browser, 300)
    step_down_to(browser, pace)
    return measure(session, seconds), ""


def main():
    site = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-web/site")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5
    if not shutil.which("chromium") or not os.path.exists(os.path.join(site, "FERU-3.js")):
        sys.exit("needs chromium (scripts/install-deps.sh) and a web build (make web)")

    # A signal or the deadline leaves through the with block, which ends server and browser.
    def leave(number, _frame):
        sys.exit(f"page benchmark: ended by signal {number}")
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGALRM):
        signal.signal(number, leave)
    signal.alarm(DEADLINE_SECONDS)
    print(f"The page in headless Chromium without a GPU, {seconds:g} s a case; processor time")
    print("as a share of one core: the whole browser / the renderers' main threads")
    print(f"{'pace':<6} {'still status screen':>22} {'palette loop':>22}")
    with tempfile.TemporaryDirectory(prefix="feru-page-bench-") as folder:
        shutil.copytree(site, folder, dirs_exist_ok=True)
        with Browser(folder, SERVE) as browser:
            session = browser.processes[-1].pid  # chromium leads a session of its own
            for pace in PACES:
                cells, notes = [], ""
                for case in (still, palette):
                    (whole, page), note = case(browser, pace, session, seconds)
                    cells.append(f"{whole:5.0f}% / {page:3.0f}%")
                    notes += note
                    browser.evaluate("feru.stop()", 60)
                print(f"{pace:<6} {cells[0]:>22} {cells[1]:>22}{notes}", flush=True)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The page's first frame on a slow link: each SITE (a folder as make web fills build-web/site)
served by scripts/serve-web.py to a headless Chromium whose link is throttled to 10 Mbit/s each
way with 100 ms round trips. The page is opened with the browser's cache off, Start is pressed,
and the time from the press to the first frame that shows the status screen's blue is taken;
then Stop, the cache on, and a second Start, timed the same way. Printed for each site: both
times (the median of RUNS visits, each in a browser of its own) and the requests the server
was asked for by each Start. A benchmark: it prints figures and asserts nothing.

    bench/page_first_frame.py SITE... [--runs N]

e.g. bench/page_first_frame.py /tmp/before/build-web/site build-web/site"""

import argparse
import os
import signal
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
from cdp import Browser, wait_for  # noqa: E402

SERVE = os.path.join(HERE, "..", "scripts", "serve-web.py")
DEADLINE_SECONDS = 900  # for every visit together
SLOW_LINK = {"offline": False, "latency": 100, "downloadThroughput": 10e6 / 8,
             "uploadThroughput": 10e6 / 8}

# A promise of the milliseconds from the next press of Start to the first animation frame at
# which the canvas's corner shows the status screen's blue (0000AA); the canvas, which keeps
# the last run's screen, is made black first.
FIRST_FRAME = """window.firstFrame = new Promise((resolve) => {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  context.fillStyle = '#000';
  context.fillRect(0, 0, canvas.width, canvas.height);
  let pressed = null;
  document.getElementById('start').addEventListener('click', () => {
    pressed = performance.now();
  }, {capture: true, once: true});
  function look() {
    if (pressed !== null) {
      const d = context.getImageData(2, 2, 1, 1).data;
      if (d[0] === 0 && d[1] === 0 && d[2] === 0xaa) return resolve(performance.now() - pressed);
    }
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
}), 1"""


def timed_start(browser):
    """Presses Start; gives the milliseconds to the first frame and the server's requests."""
    browser.requests.clear()
    browser.evaluate(FIRST_FRAME)
    browser.click("#start")
    took = browser.evaluate("window.firstFrame", 120)
    prefix = f"http://127.0.0.1:{browser.port}/"
    asked = [url for url, _ in browser.requests if url.startswith(prefix)]
    browser.click("#stop")
    wait_for(lambda: "exit status" in browser.evaluate(
        "document.getElementById('messages').textContent"), 60, "the run's end")
    return took, len(asked)


def visit(site):
    with Browser(os.path.abspath(site), SERVE) as browser:
        browser.watch_requests(True)
        browser.call("Network.setCacheDisabled", cacheDisabled=True)
        browser.call("Network.emulateNetworkConditions", **SLOW_LINK)
        browser.navigate("index.html")
        wait_for(lambda: browser.evaluate("document.readyState") == "complete", 60, "page load")
        first = timed_start(browser)
        browser.call("Network.setCacheDisabled", cacheDisabled=False)
        second = timed_start(browser)
        return first, second


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("sites", nargs="+", metavar="SITE")
    parser.add_argument("--runs", type=int, default=3)
    given = parser.parse_args()
    for site in given.sites:
        if not os.path.exists(os.path.join(site, "index.html")):
            sys.exit(f"page_first_frame.py: {site} holds no page: run make web first")

    # A signal or the deadline leaves through the with block, which ends server and browser.
    def leave(number, _frame):
        sys.exit(f"page_first_frame.py: ended by signal {number}")
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT, signal.SIGALRM):
        signal.signal(number, leave)
    signal.alarm(DEADLINE_SECONDS)
    print("10 Mbit/s each way, 100 ms latency; press of Start to the status screen's first "
          f"frame, median of {given.runs}")
    for site in given.sites:
        visits = [visit(site) for _ in range(given.runs)]
        for which, label in ((0, "first Start (cache off)"), (1, "second Start")):
            times = [v[which][0] for v in visits]
            requests = [v[which][1] for v in visits]
            print(f"{site}: {label}: {statistics.median(times) / 1000:.2f} s "
                  f"(runs: {', '.join(f'{t / 1000:.2f}' for t in times)}), "
                  f"{max(requests)} requests to the server")


if __name__ == "__main__":
    main()

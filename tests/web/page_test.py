#!/usr/bin/env python3
"""The page in headless Chromium: served with its isolation headers, each program started by URL
parameters on the sample block, its screen read back from the canvas, keys sent as DOM events.
Run: page_test.py WEB_BUILD RELIEF_TILES [SCREENSHOT_DIR]. Exit status 77 when there is no
Chromium or no web build; every wait has a deadline, and the server and browser end on every
way out."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser, wait_for  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SERVE = os.path.join(HERE, "..", "..", "scripts", "serve-web.py")

# The canvas in a few figures: distinct colours, the most frequent colour and its share, the
# share of black, the text under the canvas.
CANVAS = """(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const count = new Map();
  for (let i = 0; i < d.length; i += 4) {
    const v = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
    count.set(v, (count.get(v) || 0) + 1);
  }
  let most = 0, share = 0;
  for (const [v, n] of count) if (n > share) { most = v; share = n; }
  return {colours: count.size, most, share: share / (d.length / 4),
          black: (count.get(0) || 0) / (d.length / 4),
          out: document.getElementById('out').textContent};
})()"""

BLUE = 0x0000AA  # the status screen's background, colour 1 of the text modes


def status_screen(view):
    return view["most"] == BLUE and view["share"] > 0.9 and view["colours"] >= 2


def drawing(view):
    """A picture under way: many colours, most of the screen no longer black."""
    return view["colours"] > 40 and view["black"] < 0.05


def drawn(browser, seconds):
    """The picture to its end: its black share unchanged between reads a second apart (the
    colours keep cycling, so the pixels themselves never settle)."""
    wait_for(lambda: drawing(browser.evaluate(CANVAS)), seconds, "picture under way")
    last = [None]

    def settled():
        black = browser.evaluate(CANVAS)["black"]
        same, last[0] = black == last[0], black
        if not same:
            time.sleep(1)
        return same
    wait_for(settled, seconds, "picture drawn to the end")


ESCAPE = ("Escape", "Escape", 27)

# program, adapter, what the screen shows in turn (None: the picture drawn to its end), the keys
# sent then, the exit status.
CASES = [
    ("FERU-3", "vga", [("status screen", status_screen, 20), ("picture", None, 90)],
     [ESCAPE], 0),
    ("FERU-2", "vga", [("status screen", status_screen, 20), ("picture", None, 90)],
     [ESCAPE], 0),
    ("FERU-2", "ega", [], [], 1),
]


def stage(web_build, relief_tiles, folder):
    for pattern in ("index.html", "FERU-[23].js", "FERU-[23].wasm", "FERU-[23].worker.js"):
        for file in glob.glob(os.path.join(web_build, pattern)):
            shutil.copy(file, folder)
    sample = os.path.join(folder, "sample")
    os.mkdir(sample)
    subprocess.run([relief_tiles, "sample", sample], check=True, timeout=60,
                   stdout=subprocess.DEVNULL)
    names = sorted(n for n in os.listdir(sample) if n.upper().endswith(".30S"))
    with open(os.path.join(sample, "index.txt"), "w") as out:
        out.write("\n".join(names) + "\n")


def run_case(browser, case, shots):
    program, adapter, screens, keys, status = case
    label = f"{program} {adapter}"
    browser.console.clear()
    browser.navigate(f"index.html?program={program}&adapter={adapter}")
    assert wait_for(lambda: browser.evaluate("document.readyState") == "complete", 20,
                    "page load")
    assert browser.evaluate("crossOriginIsolated") is True, "not cross-origin isolated"
    for name, seen, seconds in screens:
        if seen:
            wait_for(lambda: seen(browser.evaluate(CANVAS)), seconds, f"{name} ({label})")
        else:
            drawn(browser, seconds)
        if shots:
            file = f"{program}-{adapter}-{name.replace(' ', '-')}.png"
            browser.screenshot(os.path.join(shots, file))
    for key in keys:
        browser.key(*key)
    out = wait_for(lambda: browser.evaluate(CANVAS)["out"], 30, f"program's end ({label})")
    assert out.endswith(f"exit status {status}"), f"{label}: {out!r}"
    errors = [line for line in browser.console
              if line.startswith(("exception", "log.error", "console.error"))]
    assert not errors, f"{label}: {errors}"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    web_build, relief_tiles = sys.argv[1], sys.argv[2]
    shots = sys.argv[3] if len(sys.argv) > 3 else None
    built = os.path.exists(os.path.join(web_build, "FERU-3.js"))
    if not shutil.which("chromium") or not built:
        print("skipped: no chromium or no web build")
        sys.exit(77)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="feru-page-") as folder:
        stage(web_build, relief_tiles, folder)
        with Browser(folder, SERVE) as browser:
            for case in CASES:
                try:
                    run_case(browser, case, shots)
                    print(f"ok: {case[0]} {case[1]}")
                except (AssertionError, TimeoutError, RuntimeError) as error:
                    failures += 1
                    print(f"FAILED: {case[0]} {case[1]}: {error}")
                    print("\n".join(browser.console))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

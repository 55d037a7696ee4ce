#!/usr/bin/env python3
"""The page in headless Chromium: served with its isolation headers (and from a plain static
server, where its service worker adds them), the programs started by
link and by the page's own start, the screen read back from the canvas and from a saved PNG,
keys sent as DOM events, tiles given through the file input, the requests of the page and of
its workers watched over several Starts.
Run: page_test.py SITE NATIVE_BUILD [SCREENSHOT_DIR], SITE the page's folder that make web
fills (build-web/site), NATIVE_BUILD the native build whose programs and relief-tiles (for
the sample block) the page is compared with. Exit status 77 when there is no Chromium or no web build; every wait
has a deadline, and the server, the browser and the native runs end on every way out."""

import base64
import glob
import gzip
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e", "lib"))
from cdp import Browser, wait_for  # noqa: E402
from snapshot import read_png  # noqa: E402
from plain_server import PlainServer  # noqa: E402

SERVE = os.path.join(HERE, "..", "..", "scripts", "serve-web.py")
CLOCK = "2026-01-01 12:00:00"  # the frozen wall clock of the compared runs, in UTC
DEADLINE_SECONDS = 1200  # for all the cases, well beyond what the waits in them allow

# The canvas, which holds the screen at its own size, in a few figures: distinct colours, the
# most frequent colour and its share, the share of black, the screen's width, and the texts
# around it.
VIEW = """(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const count = new Map();
  for (let i = 0; i < d.length; i += 4) {
    const v = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
    count.set(v, (count.get(v) || 0) + 1);
  }
  let most = 0, share = 0;
  for (const [v, n] of count) if (n > share) { most = v; share = n; }
  const text = (id) => document.getElementById(id).textContent;
  return {colours: count.size, most, share: share / (d.length / 4),
          black: (count.get(0) || 0) / (d.length / 4), width: c.width,
          messages: text('messages'), final: text('final'), pace: text('pace')};
})()"""

# The colours of the canvas at a grid of points, to tell a palette change from none.
SAMPLES = """(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  const out = [];
  for (let y = 3; y < c.height; y += 6)
    for (let x = 3; x < c.width; x += 6) {
      const i = 4 * (y * c.width + x);
      out.push((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    }
  return out;
})()"""

# The whole canvas as base64 RGBA.
CANVAS_BYTES = """(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode(...d.subarray(i, i + 0x8000));
  return [c.width, c.height, btoa(s)];
})()"""

BLUE = 0x0000AA  # the status screen's background, colour 1 of the text modes

KEYS = {"Esc": ("Escape", "Escape", 27), "C": ("KeyC", "c", 67), "P": ("KeyP", "p", 80),
        "R": ("KeyR", "r", 82), "S": ("KeyS", "s", 83), "X": ("KeyX", "x", 88),
        "Ctrl+F11": ("F11", "F11", 122, 2), "Ctrl+F12": ("F12", "F12", 123, 2)}


def status_screen(view):
    return view["most"] == BLUE and view["share"] > 0.9 and view["colours"] >= 2


def open_page(browser, query=""):
    browser.navigate("index.html" + query)
    wait_for(lambda: browser.evaluate("document.readyState") == "complete", 20, "page load")
    assert browser.evaluate("crossOriginIsolated") is True, "not cross-origin isolated"


# Two animation frames after the load, whether the page has begun a run: a program's script
# loaded, a module made, or anything on the canvas.
STARTED = """new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  resolve(feru.lastModule !== null || document.querySelector('script[src^="FERU-"]') !== null ||
          d.some((v, i) => i % 4 !== 3 && v !== 0));
})))"""

# The warning and the link's run are read before Start: they come first in the page.
BEFORE_START = """(() => {
  const start = document.getElementById('start');
  return ['warning', 'link-run'].every((id) => document.getElementById(id)
      .compareDocumentPosition(start) & Node.DOCUMENT_POSITION_FOLLOWING);
})()"""


def open_link(browser, query):
    """A link fills the controls and says what it will run, but starts nothing before Start."""
    open_page(browser, query)
    assert browser.evaluate(STARTED) is False, f"{query} began a run before Start"
    asked = browser.evaluate("document.getElementById('link-run').textContent")
    assert "Start" in asked and all(v in asked for v in re.findall(r"=([^&]+)", query)), asked
    assert browser.evaluate(BEFORE_START), "the warning stands after Start"
    browser.click("#start")


def view(browser):
    return browser.evaluate(VIEW)


def ended(browser, status, seconds=60):
    messages = wait_for(lambda: "exit status" in view(browser)["messages"] and
                        view(browser)["messages"], seconds, "the program's end")
    assert messages.endswith(f"exit status {status}"), messages
    return view(browser)


def changed(before, after):
    """The share of the points that were not black and show another colour now."""
    lit = [i for i, v in enumerate(before) if v != 0]
    return sum(1 for i in lit if after[i] != before[i]) / max(1, len(lit))


def still(browser):
    """Two looks a moment apart that see the same colours where the first saw any (a drawing
    pass lights more of the screen meanwhile)."""
    first = browser.evaluate(SAMPLES)
    time.sleep(0.5)
    return changed(first, browser.evaluate(SAMPLES)) == 0


def drawn(browser, seconds):
    """The picture to its end: its black share unchanged between looks a second apart (the
    colours keep cycling, so the pixels themselves never settle)."""
    last = [None]

    def settled():
        black = view(browser)["black"]
        same, last[0] = black == last[0], black
        if not same:
            time.sleep(1)
        return same
    wait_for(settled, seconds, "picture drawn to the end")


def keys_case(browser, context):
    """A link starts FERU-3 at a 486's pace; the status screen, then the drawing, where S
    recolours what is drawn; in the endless loop P holds the colours until a key, C clears,
    R draws again, Esc ends it. Ctrl+F11 steps the pace down, Ctrl+F12 up."""
    open_link(browser, "?program=FERU-3&speed=486")
    wait_for(lambda: status_screen(view(browser)), 30, "status screen")
    context.shot("FERU-3-status-screen")
    wait_for(lambda: "486" in view(browser)["pace"], 10, "the pace of a 486")
    browser.key(*KEYS["Ctrl+F11"])
    wait_for(lambda: "386" in view(browser)["pace"], 10, "the pace of a 386 after Ctrl+F11")
    wait_for(lambda: view(browser)["width"] == 320 and view(browser)["black"] < 0.9, 120,
             "drawing under way")
    assert still(browser), "colours changed while drawing without a key"
    before = browser.evaluate(SAMPLES)
    browser.key(*KEYS["S"])
    wait_for(lambda: changed(before, browser.evaluate(SAMPLES)) > 0.5, 20, "new colours after S")
    for _ in range(2):
        browser.key(*KEYS["Ctrl+F12"])
    wait_for(lambda: "(max)" in view(browser)["pace"], 10, "max after Ctrl+F12 twice")
    drawn(browser, 180)
    context.shot("FERU-3-picture")
    browser.key(*KEYS["P"])
    wait_for(lambda: still(browser), 20, "colours held after P")
    assert still(browser), "colours changed during the pause"
    browser.key(*KEYS["X"])
    wait_for(lambda: not still(browser), 20, "colours cycling again after a key")
    browser.key(*KEYS["C"])
    wait_for(lambda: view(browser)["black"] == 1.0, 20, "a black screen after C")
    browser.key(*KEYS["R"])
    wait_for(lambda: view(browser)["black"] < 0.5, 180, "the picture again after R")
    browser.key(*KEYS["Esc"])
    ended(browser, 0)
    context.shot("FERU-3-after-Esc")


def refusal_case(browser, context):
    """FERU-2 with an EGA refuses, and says so under the canvas; with a VGA it draws."""
    open_link(browser, "?program=FERU-2&adapter=ega")
    seen = ended(browser, 1)
    assert "you must have a VGA display" in seen["final"], seen["final"]
    context.shot("FERU-2-ega")
    open_link(browser, "?program=FERU-2&adapter=vga&speed=max")
    wait_for(lambda: view(browser)["width"] == 360 and view(browser)["colours"] > 40, 60,
             "FERU-2's picture")
    context.shot("FERU-2-vga")
    browser.key(*KEYS["Esc"])
    ended(browser, 0)


def start(browser, program, input_js, **options):
    """The page's own start with the keys as a redirected standard input; gives the status."""
    options = {"program": program, "speed": "max", "clock": CLOCK, **options}
    return browser.evaluate(f"feru.start({{...{json.dumps(options)}, input: {input_js}}})", 120)


def native_snapshot(context, program, keys):
    prefix = os.path.join(context.folder, f"native-{program}-{keys}")
    with open(prefix + ".keys", "wb") as out:
        out.write(b"x" * keys)
    environment = {**os.environ, "TZ": "UTC", "FAKETIME_DONT_FAKE_MONOTONIC": "1",
                   "FERU_VIDEO": "none", "FERU_SNAPSHOT": prefix}
    with open(prefix + ".keys", "rb") as keys_file:
        subprocess.run(["faketime", "-f", CLOCK, os.path.join(context.native, "programs", program)],
                       stdin=keys_file, cwd=context.sample, env=environment, timeout=120,
                       stdout=subprocess.DEVNULL, check=True)
    return read_png(prefix + ".png"), prefix + ".json"


def compare_canvas(browser, expected):
    """The canvas holds the screen at its own size: every pixel the snapshot's."""
    width, height, data = browser.evaluate(CANVAS_BYTES)
    assert (width, height) == (expected.width, expected.height), \
        f"a canvas of {width}x{height} for a screen of {expected.width}x{expected.height}"
    rgba = base64.b64decode(data)
    wrong, first = 0, None
    for y, row in enumerate(expected.rgb_rows()):
        for x, colour in enumerate(row):
            at = 4 * (y * width + x)
            if tuple(rgba[at:at + 3]) != colour:
                wrong += 1
                first = first or (x, y, tuple(rgba[at:at + 3]), colour)
    assert wrong == 0, (f"{wrong} canvas pixels differ from the native snapshot, the first at "
                        f"{first[:2]} of {width}x{height}: {first[2]}, not {first[3]}")


def compare_case(browser, context):
    """With the same keys and a frozen clock, the screen at the end (the status screen, then
    the picture after three gradients) is the native snapshot's: on the canvas, in the PNG
    the page saves, and in the page's own snapshot files."""
    runs = [("FERU-3", 200), ("FERU-3", 2 * 86400 + 3), ("FERU-2", 2 * 172800 + 3)]
    for program, keys in runs:
        expected, expected_json = native_snapshot(context, program, keys)
        open_page(browser)
        status = start(browser, program, f"'x'.repeat({keys})",
                       env={"FERU_SNAPSHOT": "shot"})
        assert status == 0, f"{program} with {keys} keys: exit status {status}"
        compare_canvas(browser, expected)
        saved = context.save_screen(browser)
        assert saved.rgb_rows() == expected.rgb_rows(), f"{program}: the saved PNG differs"
        files = browser.evaluate("""(() => {
          const fs = feru.lastModule.FS;
          let s = '';
          for (const b of fs.readFile('shot.png')) s += String.fromCharCode(b);
          return [btoa(s), fs.readFile('shot.json', {encoding: 'utf8'})];
        })()""")
        page_png = os.path.join(context.folder, f"page-{program}-{keys}.png")
        with open(page_png, "wb") as out:
            out.write(base64.b64decode(files[0]))
        page = read_png(page_png)
        assert (page.colour_type, page.rgb_rows()) == (expected.colour_type, expected.rgb_rows()), \
            f"{program}: the page's snapshot PNG differs"
        with open(expected_json) as native_json:
            assert json.loads(files[1]) == json.load(native_json), \
                f"{program}: the page's snapshot record differs"
    context.shot("FERU-2-compared")


def dropped_case(browser, context):
    """A tile given through the file input replaces the sample's tile of that name (whatever
    its case): the survey, which reads it first, finds its altitude. A tile that is missing is
    created in the page's folder."""
    tile = os.path.join(context.folder, "30089.30s")
    with open(tile, "wb") as out:
        out.write(b" 9999" * 14400)
    open_page(browser)
    browser.set_files("#tiles", [tile])
    given = "document.getElementById('dropped').textContent"
    wait_for(lambda: "30089.30s" in browser.evaluate(given), 10, "the tile taken")
    status = start(browser, "FERU-3", "'x'.repeat(86000)", env={"FERU_SNAPSHOT": "shot"})
    assert status == 0, status
    record = json.loads(browser.evaluate(
        "feru.lastModule.FS.readFile('shot.json', {encoding: 'utf8'})"))
    screen = "\n".join(record["text"]["cells"])
    assert re.search(r"MAX ALTITUDE :\s+9999\b", screen), screen
    # A block without tiles: the program creates its first tile, empty, as on a disk.
    status = start(browser, "FERU-3", "'x'.repeat(10)", tail="50010.30S")
    assert status == 0, status
    created = browser.evaluate("""(() => {
      const fs = feru.lastModule.FS;
      return fs.readdir('.').filter((n) => n.endsWith('.30S') && n.startsWith('5'))
          .map((n) => [n, fs.stat(n).size]);
    })()""")
    assert created and all(size == 0 for _, size in created), created


def stop_case(browser, context):
    """Full screen takes the canvas; Stop ends a run as a closed window does, with status 0."""
    open_link(browser, "?program=FERU-3")
    wait_for(lambda: status_screen(view(browser)), 30, "status screen")
    browser.click("#full")
    full = """(() => {
      const full = document.fullscreenElement;
      return full !== null && full.contains(document.getElementById('screen')) &&
          full.contains(document.getElementById('keys'));
    })()"""
    wait_for(lambda: browser.evaluate(full), 10, "full screen, the on-screen keys with it")
    browser.evaluate("document.exitFullscreen()")
    browser.click("#stop")
    ended(browser, 0)


# The times (ms) at which the canvas showed another picture, looked at each animation frame
# for a while.
CHANGES = """(seconds) => new Promise((resolve) => {
  const c = document.getElementById('screen');
  const context = c.getContext('2d');
  const times = [];
  let last = null, end = null;
  function look(now) {
    const d = context.getImageData(0, 0, c.width, c.height).data;
    let key = '';
    for (let i = 0; i < d.length; i += 4 * 251) key += d[i] + ',' + d[i + 1] + ',' + d[i + 2] + ';';
    if (last !== null && key !== last) times.push(now);
    last = key;
    if (end === null) end = now + 1000 * seconds;
    if (now < end) requestAnimationFrame(look); else resolve(times);
  }
  requestAnimationFrame(look);
})"""
LOOK_SECONDS = 3
GENTLE_PER_SECOND = 3
# A look at the canvas may land a frame after the draw it sees, so the gap between two seen
# changes may be short of the page's 334 ms by a frame or two.
GENTLE_GAP_MS = 280


def canvas_changes(browser):
    return browser.evaluate(f"({CHANGES})({LOOK_SECONDS})", LOOK_SECONDS + 30)


def assert_gentle(times, what):
    gaps = [b - a for a, b in zip(times, times[1:])]
    assert len(times) <= GENTLE_PER_SECOND * LOOK_SECONDS + 1 and \
        all(gap >= GENTLE_GAP_MS for gap in gaps), \
        f"{what}: {len(times)} changes in {LOOK_SECONDS} s, {min(gaps):.0f} ms apart at least"


def gentle_case(browser, context):
    """Under prefers-reduced-motion the palette loop reaches the canvas at most 3 times a
    second, and the page says so; without it the box starts clear and the colours cycle
    faster, until the visitor ticks Gentle colours."""
    gentle = "document.getElementById('gentle').checked"
    note = "document.getElementById('gentle-note').textContent"
    browser.call("Emulation.setEmulatedMedia",
                 features=[{"name": "prefers-reduced-motion", "value": "reduce"}])
    try:
        open_link(browser, "?program=FERU-3&speed=max")
        assert browser.evaluate(gentle) is True, "reduced motion without gentle colours"
        assert "3 changes a second" in browser.evaluate(note)
        wait_for(lambda: view(browser)["width"] == 320, 60, "the picture's mode")
        drawn(browser, 180)
        assert_gentle(canvas_changes(browser), "reduced motion")
        browser.key(*KEYS["Esc"])
        ended(browser, 0)
    finally:
        browser.call("Emulation.setEmulatedMedia", features=[])
    open_link(browser, "?program=FERU-3&speed=max")
    assert browser.evaluate(gentle) is False and browser.evaluate(note) == ""
    wait_for(lambda: view(browser)["width"] == 320, 60, "the picture's mode")
    drawn(browser, 180)
    times = canvas_changes(browser)
    assert len(times) > GENTLE_PER_SECOND * LOOK_SECONDS + 1, \
        f"{len(times)} changes in {LOOK_SECONDS} s without gentle colours"
    browser.click("#gentle")
    assert browser.evaluate(gentle) is True
    assert_gentle(canvas_changes(browser), "Gentle colours ticked")
    browser.evaluate("document.getElementById('screen').focus()")
    browser.key(*KEYS["Esc"])
    ended(browser, 0)


# Each program module the page makes is counted: a run is one module.
COUNT_RUNS = """new Promise((resolve) => {
  const script = document.createElement('script');
  script.src = 'FERU-3.js';
  script.onload = () => {
    const make = window.createFERU_3;
    window.runsMade = 0;
    window.createFERU_3 = (...given) => { window.runsMade += 1; return make(...given); };
    resolve(true);
  };
  document.head.appendChild(script);
})"""
# A refresh of the page's thread, after which a start queued behind an ended run has begun.
NEXT_FRAMES = "new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(1))))"


def one_run_case(browser, context):
    """A double click on Start makes one run, Start stays disabled until it has ended, and
    Stop ends it with nothing started after; Stop right after Start stops the run coming."""
    open_page(browser)
    browser.evaluate(COUNT_RUNS)
    browser.click("#start", count=2)
    assert browser.evaluate("document.getElementById('start').disabled") is True
    wait_for(lambda: status_screen(view(browser)), 30, "status screen")
    browser.click("#stop")
    ended(browser, 0)
    browser.evaluate(NEXT_FRAMES)
    assert browser.evaluate("window.runsMade") == 1
    assert view(browser)["messages"].endswith("exit status 0"), "a second run began"
    assert browser.evaluate("document.getElementById('start').disabled") is False
    browser.click("#start")
    browser.click("#stop")
    ended(browser, 0)
    browser.evaluate(NEXT_FRAMES)
    assert browser.evaluate("[window.runsMade, document.getElementById('start').disabled]") \
        == [2, False]


# Synthetic key events on an element: whether the page kept their default, and the bytes the
# emulated keyboard was sent. The module binds its export at the first call, replacing what
# stands in its place: a stray break code, which the keyboard BIOS ignores, binds it first.
TRY_KEY = """((selector, code, ctrl) => {
  feru.lastModule._feruScanCode(0xAE);
  const module = feru.lastModule, send = module._feruScanCode, sent = [];
  module._feruScanCode = (byte) => { sent.push(byte); send(byte); };
  const target = document.querySelector(selector);
  let kept = true;
  for (const type of ['keydown', 'keyup']) {
    kept = target.dispatchEvent(new KeyboardEvent(type, {code, ctrlKey: ctrl, bubbles: true,
                                                         cancelable: true})) && kept;
  }
  module._feruScanCode = send;
  return [kept, sent];
})"""

FOCUSED = "document.activeElement && document.activeElement.id"


def focus_keys_case(browser, context):
    """While a program runs the keys go to it wherever the focus is but in a form field, the
    browser's own keys keep their meaning, Tab leaves the screen, and a key held down is let go
    in the emulated keyboard when the screen loses the focus."""
    open_link(browser, "?program=FERU-3")
    wait_for(lambda: status_screen(view(browser)), 30, "status screen")
    rows = [("#screen", "KeyC", False, [False, [0x2E, 0xAE]]),
            ("#save", "KeyC", False, [False, [0x2E, 0xAE]]),
            ("#screen", "ArrowUp", False, [False, [0xE0, 0x48, 0xE0, 0xC8]]),
            ("#screen", "F12", True, [False, []]),  # the pace, not a key of the program
            ("#tail", "KeyC", False, [True, []]),
            ("#speed", "KeyS", False, [True, []])]
    rows += [("#screen", code, ctrl, [True, []]) for code, ctrl in
             [("F5", False), ("KeyR", True), ("KeyL", True), ("F11", False), ("KeyW", True),
              ("Tab", False)]]
    for selector, code, ctrl, expected in rows:
        got = browser.evaluate(f"{TRY_KEY}({json.dumps(selector)}, '{code}', {json.dumps(ctrl)})")
        assert got == expected, (selector, code, ctrl, got)
    browser.evaluate("document.getElementById('screen').focus()")
    browser.key("Tab", "Tab", 9)
    wait_for(lambda: browser.evaluate(FOCUSED) != "screen", 10, "the focus off the screen")
    # Alt held: Esc would be Alt+Esc, which the program does not take for Esc.
    browser.evaluate("document.getElementById('screen').focus()")
    browser.key("AltLeft", "Alt", 18, modifiers=1, kinds=("keyDown",))
    browser.click("#save")
    assert browser.evaluate(FOCUSED) == "save", browser.evaluate(FOCUSED)
    browser.key(*KEYS["Esc"])
    ended(browser, 0)


def phone_case(browser, context):
    """On a phone's screen (390 by 844, touch) the page fits without sideways scrolling, even
    at 360 wide, its on-screen keys are large enough to tap, a tap gives the screen the focus,
    and C and Esc tapped reach the program."""
    metrics = {"height": 844, "deviceScaleFactor": 3, "mobile": True}
    try:
        browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        for width in (360, 390):
            browser.call("Emulation.setDeviceMetricsOverride", width=width, **metrics)
            open_page(browser, "?program=FERU-3&speed=max")
            fits = browser.evaluate("document.documentElement.scrollWidth")
            assert fits <= width, f"{fits} px wide on a screen of {width}"
        small = browser.evaluate("""[...document.querySelectorAll('#keys button')]
            .map((b) => b.getBoundingClientRect())
            .filter((r) => r.width < 44 || r.height < 44).length""")
        assert small == 0, f"{small} on-screen keys smaller than 44 px"
        context.shot("phone")
        browser.click("#start")
        wait_for(lambda: view(browser)["width"] == 320 and view(browser)["black"] < 0.9, 120,
                 "drawing under way")
        drawn(browser, 180)
        browser.evaluate("document.getElementById('save').focus()")
        browser.tap("#screen")
        wait_for(lambda: browser.evaluate(FOCUSED) == "screen", 10, "the screen focused by a tap")
        browser.tap("#keys [data-code=KeyC]")
        wait_for(lambda: view(browser)["black"] == 1.0, 20, "a black screen after C")
        browser.tap("#keys [data-code=Escape]")
        ended(browser, 0)
    finally:
        browser.call("Emulation.clearDeviceMetricsOverride")
        browser.call("Emulation.setTouchEmulationEnabled", enabled=False)


def unisolated_case(browser, context):
    """Opened as a file, without the isolation its threads need, the page says so and starts
    nothing, even when a link asks it to."""
    index = os.path.join(context.folder, "index.html")
    browser.call("Page.navigate", url=f"file://{index}?program=FERU-3")
    wait_for(lambda: browser.evaluate("document.readyState") == "complete", 20, "page load")
    assert browser.evaluate("crossOriginIsolated") is False
    seen = wait_for(lambda: view(browser)["messages"], 10, "the page's message")
    assert "cross-origin isolation" in seen and "make serve" in seen, seen
    assert "opened as a file" in seen, seen
    assert browser.evaluate("document.getElementById('start').disabled") is True


def during_reload(browser, expression):
    """The page's reload may drop the document that a look began in: that look sees nothing."""
    try:
        return browser.evaluate(expression)
    except RuntimeError:
        return False


def isolated_and_loaded(browser):
    return during_reload(browser, "crossOriginIsolated && document.readyState === 'complete'")


def static_host_case(browser, context):
    """From a plain static server, which sends no isolation headers, the page's own service
    worker adds them: one reload at the first visit, none after, and a link's run goes ahead
    once Start is pressed (FERU-2 refusing an EGA, FERU-3 to its status screen). The worker's
    headers are on the site's answers themselves."""
    navigation = "performance.getEntriesByType('navigation')[0].type"
    with PlainServer(context.folder) as server:
        browser.call("Page.navigate", url=server.url("index.html?program=FERU-2&adapter=ega"))
        wait_for(lambda: isolated_and_loaded(browser), 30,
                 "the page isolated by the service worker, loaded")
        assert browser.evaluate(navigation) == "reload", browser.evaluate(navigation)
        assert browser.evaluate(STARTED) is False, "the link began a run before Start"
        browser.click("#start")
        seen = ended(browser, 1)
        assert "you must have a VGA display" in seen["final"], seen["final"]
        headers = browser.evaluate("""fetch('sample-block.gz').then((r) => [
            r.headers.get('cross-origin-opener-policy'),
            r.headers.get('cross-origin-embedder-policy')])""")
        assert headers == ["same-origin", "require-corp"], headers
        browser.call("Page.navigate", url=server.url("index.html?program=FERU-3"))
        wait_for(lambda: browser.evaluate("document.readyState") == "complete", 20, "page load")
        assert browser.evaluate(navigation) == "navigate", "reloaded again"
        assert browser.evaluate("crossOriginIsolated") is True
        browser.click("#start")
        wait_for(lambda: status_screen(view(browser)), 30, "status screen")
        browser.click("#stop")
        ended(browser, 0)


def own_files_case(browser, context):
    """The page may reach nothing beyond its own files: a request elsewhere is refused by its
    content security policy before it leaves the browser."""
    open_page(browser)
    directive = browser.evaluate("""new Promise((resolve) => {
      document.addEventListener('securitypolicyviolation', (e) => resolve(e.effectiveDirective),
                                {once: true});
      fetch('http://127.0.0.2:9/elsewhere').catch(() => {});
    })""")
    assert directive == "connect-src", directive
    browser.console.clear()  # the refusal's own report


# A slow link, 4 Mbit/s each way with 100 ms round trips: the first Start's fetches take
# seconds, long enough for a look at their progress on a busy host.
SLOW_LINK = {"offline": False, "latency": 100, "downloadThroughput": 4e6 / 8,
             "uploadThroughput": 4e6 / 8}
# What the page shows of its fetches: [shown, text, value, max].
FETCHING = """(() => {
  const bar = document.getElementById('fetch-progress');
  return [!document.getElementById('fetching').hidden,
          document.getElementById('fetch-text').textContent, bar.value, bar.max];
})()"""
# The SHA-256 of each sample tile in the last run's folder, by name.
FOLDER_TILES = """Promise.all(feru.lastModule.FS.readdir('.').filter((n) => n.endsWith('.30S'))
    .map(async (n) => {
      const digest = await crypto.subtle.digest('SHA-256', feru.lastModule.FS.readFile(n));
      return [n, [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('')];
    })).then(Object.fromEntries)"""


def server_requests(browser):
    """The paths of the site that the page and its workers asked the server for."""
    prefix = f"http://127.0.0.1:{browser.port}/"
    return sorted(url[len(prefix):] for url, _ in browser.requests if url.startswith(prefix))


def fetch_once_case(browser, context):
    """On a slow link, with the browser's cache off, a Start fetches the program's three files
    and the sample block as one compressed file, all at once, the progress shown meanwhile and
    gone after; the folder's tiles are the native tool's. A second Start fetches nothing, its
    threads included; the other program fetches its own files only."""
    open_page(browser)
    browser.watch_requests(True)
    try:
        browser.call("Network.setCacheDisabled", cacheDisabled=True)
        browser.call("Network.emulateNetworkConditions", **SLOW_LINK)
        browser.requests.clear()
        browser.evaluate("window.run = feru.start({program: 'FERU-3', input: 'x'.repeat(10)}), 1")
        text = wait_for(lambda: (lambda f: f[0] and f[2] < f[3] and f[1])(
            browser.evaluate(FETCHING)), 30, "the progress of the fetch part-way")
        assert re.fullmatch(r"Fetching FERU-3 and the sample block: [\d,]+ of [\d,]+ kB", text), \
            text
        assert browser.evaluate("window.run", 120) == 0
        assert browser.evaluate(FETCHING)[:2] == [False, ""], browser.evaluate(FETCHING)
        first = server_requests(browser)
        assert first == ["FERU-3.js", "FERU-3.wasm", "FERU-3.worker.js", "sample-block.gz"], first
        expected = {}
        for name in sorted(os.listdir(context.sample)):
            with open(os.path.join(context.sample, name), "rb") as tile:
                expected[name] = hashlib.sha256(tile.read()).hexdigest()
        assert browser.evaluate(FOLDER_TILES) == expected, "the folder's tiles differ"
        for program, fetched in (("FERU-3", []),
                                 ("FERU-2", ["FERU-2.js", "FERU-2.wasm", "FERU-2.worker.js"])):
            browser.requests.clear()
            assert start(browser, program, "'x'.repeat(10)", adapter="ega") in (0, 1)
            assert server_requests(browser) == fetched, (program, server_requests(browser))
    finally:
        browser.call("Network.emulateNetworkConditions", offline=False, latency=0,
                     downloadThroughput=-1, uploadThroughput=-1)
        browser.call("Network.setCacheDisabled", cacheDisabled=False)
        browser.watch_requests(False)


def packed(*parts):
    return gzip.compress(b"".join(parts), mtime=0)


# Blocks that the page refuses, and what it says of each.
BAD_BLOCKS = [
    (b"\x1f\x8b\x08\0\0\0\0\0\0\xffnot deflate", "damaged"),
    (packed(b"FERU-TILES 2\n"), "does not begin with FERU-TILES 1"),
    (packed(b"FERU-TILES 1\n"), "holds no tiles"),
    (packed(b"FERU-TILES 1\n", b"30088.30S 5\n  123", b"30089.30S 6\n  123"),
     "30089.30S should have 6 bytes, but 5 are left"),
    (packed(b"FERU-TILES 1\n", b"30088.30S 99999999999\n"), "tile 1's line is not"),
    (packed(b"FERU-TILES 1\n", b"..\\30088.30S 0\n"), "tile 1's name is not a plain"),
    (packed(b"FERU-TILES 1\n", b"../30088.30S 0\n"), "tile 1's name is not a plain"),
    (packed(b"FERU-TILES 1\n", b".. 0\n"), "tile 1's name is not a plain"),
    (packed(b"FERU-TILES 1\n", b"30088.30S 0\n30088.30s 0\n"), "30088.30s is there twice"),
    (packed(b"FERU-TILES 1\n", b"A" * 100), "tile 1 has no line"),
    (packed(b"FERU-TILES 1\n", b"".join(b"%d 0\n" % n for n in range(1025))),
     "more than 1024 tiles"),
    (packed(b"FERU-TILES 1\n", b"30088.30S 17000000\n", bytes(17000000)),
     "more than 16,777 kB unpacked"),
]


def block_refused_case(browser, context):
    """A sample block that is damaged, or names a tile outside the folder, is refused with what
    is wrong; one the server does not have, with the file's name. Start then says so, the
    progress gone, and nothing runs."""
    def unpacked(block):
        """The page's reading of the block: its tiles' names and sizes, or its refusal."""
        return browser.evaluate(f"""feruFetch.unpack(Uint8Array.from(
            atob('{base64.b64encode(block).decode()}'), (c) => c.charCodeAt(0)))
            .then((t) => [...t].map(([n, b]) => [n, b.length]), (error) => error.message)""")
    open_page(browser)
    for block, said in BAD_BLOCKS:
        got = unpacked(block)
        assert got.startswith("the sample block (sample-block.gz) is damaged") and said in got, \
            (said, got)
    # The smallest block, and one given unpacked (a host's gzip encoding undone already).
    smallest = b"FERU-TILES 1\n30088.30S 5\n  123a 0\n"
    for block in (packed(smallest), smallest):
        assert unpacked(block) == [["30088.30S", 5], ["a", 0]], unpacked(block)
    block = os.path.join(context.folder, "sample-block.gz")
    os.rename(block, block + ".away")
    try:
        open_page(browser)
        browser.click("#start")
        seen = wait_for(lambda: view(browser)["messages"], 30, "the failure said")
        assert "cannot fetch sample-block.gz: 404" in seen, seen
        after = browser.evaluate("""[document.getElementById('fetching').hidden,
            document.getElementById('start').disabled, feru.lastModule]""")
        assert after == [True, False, None], after
    finally:
        os.rename(block + ".away", block)
    browser.console.clear()  # the browser's own report of the 404
# Every draw onto the screen's canvas is counted in window.draws, however the page draws it.
COUNT_DRAWS = """(() => {
  const context = document.getElementById('screen').getContext('2d');
  window.draws = 0;
  for (const name of ['drawImage', 'putImageData']) {
    const draw = context[name];
    context[name] = function (...given) {
      window.draws += 1;
      return draw.apply(this, given);
    };
  }
  return true;
})()"""
STILL_SECONDS = 2
# A status line the program wrote just before the pause took hold may land in the count.
STILL_DRAWS = 2


def still_screen_case(browser, context):
    """A screen that stands still is not drawn again: FERU-3's status screen at the 8088's pace,
    held by P, reaches the canvas at most twice in 2 s (a refresh each would be some 120 times).
    The status screen has no cursor shown and nothing blinking, so no blink phase asks for a
    frame; a line written just before the pause took hold may still come. A change is drawn:
    a key ends the pause, and C clears the screen, which the canvas then shows, all blue."""
    open_link(browser, "?program=FERU-3&speed=8088")
    wait_for(lambda: status_screen(view(browser)), 30, "status screen")
    assert view(browser)["share"] < 1, "no status lines on the status screen"
    browser.key(*KEYS["P"])
    browser.evaluate(COUNT_DRAWS)
    time.sleep(STILL_SECONDS)
    draws = browser.evaluate("window.draws")
    assert draws <= STILL_DRAWS, f"{draws} draws in {STILL_SECONDS} s of a still screen"
    browser.key(*KEYS["X"])
    browser.key(*KEYS["C"])
    wait_for(lambda: view(browser)["share"] == 1, 20, "the cleared status screen drawn")
    assert browser.evaluate("window.draws") > draws, "the cleared screen came by another way"
    browser.key(*KEYS["Esc"])
    ended(browser, 0)
# The room the page shows the screen in, in CSS pixels: the stage's width and the window's
# height, or in full screen the stage's height less the keys below the screen.
ROOM = """(() => {
  const stage = document.getElementById('stage'), keys = document.getElementById('keys');
  const style = getComputedStyle(keys);
  const full = document.fullscreenElement === stage;
  return {ratio: devicePixelRatio, width: stage.getBoundingClientRect().width,
          height: full ? stage.clientHeight - keys.getBoundingClientRect().height -
                         parseFloat(style.marginTop) - parseFloat(style.marginBottom)
                       : document.documentElement.clientHeight};
})()"""
# Where the canvas is on the page (a screenshot's clip is in the page's coordinates, not the
# window's), and whether it is wholly in view.
CANVAS_RECT = """(() => {
  const r = document.getElementById('screen').getBoundingClientRect();
  return [r.left + scrollX, r.top + scrollY, r.width, r.height,
          r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight];
})()"""


def expected_columns(room, width):
    """The page's rule: the 4:3 box that fits the room, columns the largest whole number of
    device pixels that the box's width has room for; none (the box filled, nearest neighbour)
    where device pixels are too fine to see and whole columns would leave a quarter empty."""
    device_width = int(room["width"] * room["ratio"] + 0.01)
    device_height = int(room["height"] * room["ratio"] + 0.01)
    box = min(device_width, device_height * 4 // 3)
    columns = box // width
    return columns if room["ratio"] < 2 or columns * width * 4 >= box * 3 else 0


def shown_screen(browser, context, name):
    """A screenshot of the canvas as the page shows it, in device pixels: scrolled into view
    first, since the page's words above it may leave it below the fold."""
    browser.evaluate("document.getElementById('screen').scrollIntoView({block: 'start'}), 1")
    left, top, width, height, in_view = browser.evaluate(CANVAS_RECT)
    assert in_view, f"{name}: the screen is not wholly in view"
    data = browser.call("Page.captureScreenshot", format="png", clip={
        "x": left, "y": top, "width": width, "height": height, "scale": 1})["data"]
    path = os.path.join(context.folder, f"shown-{name}.png")
    with open(path, "wb") as out:
        out.write(base64.b64decode(data))
    return read_png(path)


def rgb_bytes(row, pixel_bytes):
    if pixel_bytes == 3:
        return bytes(row)
    rgb = bytearray(len(row) // 4 * 3)
    for i in range(3):
        rgb[i::3] = row[i::4]
    return bytes(rgb)


def assert_whole_columns(browser, context, name):
    """Every one of the screen's columns is shown the same whole number k of device pixels
    wide, the page's rule for the room: each row of the screenshot is a row of the canvas
    (the one at its place, give or take one) with each pixel k times over, and the shown
    screen is 4:3. Gives k."""
    width, height, data = browser.evaluate(CANVAS_BYTES)
    rgba = base64.b64decode(data)
    room = browser.evaluate(ROOM)
    wanted = expected_columns(room, width) * width
    shown = "document.getElementById('screen').getBoundingClientRect().width * devicePixelRatio"
    try:
        wait_for(lambda: browser.evaluate(shown) == wanted, 10, "the screen's new size")
    except TimeoutError:
        pass  # the screenshot tells what is shown instead
    shot = shown_screen(browser, context, name)
    columns, extra = divmod(shot.width, width)
    assert columns >= 1 and extra == 0, \
        f"{name}: {shot.width} device pixels wide for {width} columns"
    assert columns * width == wanted, (name, columns, room)
    assert shot.height == round(shot.width * 3 / 4), f"{name}: {shot.width}x{shot.height}"
    # The column edges can be told apart where neighbouring columns differ: in nearly all.
    column = [bytes(rgba[4 * (y * width + x) + i] for y in range(height) for i in range(3))
              for x in range(width)]
    edges = sum(1 for x in range(width - 1) if column[x] != column[x + 1])
    assert edges >= 0.9 * (width - 1), f"{name}: a picture of {edges} column edges only"
    rows = {}
    for y in range(height):
        row = rgba[4 * width * y:4 * width * (y + 1)]
        rows.setdefault(b"".join(row[4 * x:4 * x + 3] * columns for x in range(width)),
                        []).append(y)
    pixel_bytes = len(shot.rows[0]) // shot.width
    for y in range(shot.height):
        line = rgb_bytes(shot.rows[y], pixel_bytes)
        near = (y + 0.5) * height / shot.height
        if any(abs(source + 0.5 - near) <= 1 for source in rows.get(line, [])):
            continue
        source = min(int(near), height - 1)
        row = rgba[4 * width * source:4 * width * (source + 1)]
        near_line = b"".join(row[4 * x:4 * x + 3] * columns for x in range(width))
        at = next(i for i in range(len(line)) if line[i] != near_line[i]) // 3
        raise AssertionError(f"{name}: shown row {y} is no row of the screen near {source} "
                             f"with {columns} device pixels a column: device pixel {at} "
                             f"(column {at // columns}) differs")
    return columns


def even_pixels_case(browser, context):
    """With room for a 1280x960 canvas, FERU-3's 320 columns and FERU-2's 360 are each shown
    the same whole number of device pixels wide, at a device pixel ratio of 1 (4 and 3) and
    of 2 (8 and 7), and in full screen."""
    try:
        metrics = {"width": 1340, "height": 1200, "mobile": False}
        seen = {}
        for program, keys in (("FERU-3", 2 * 86400 + 3), ("FERU-2", 2 * 172800 + 3)):
            browser.call("Emulation.setDeviceMetricsOverride", deviceScaleFactor=1, **metrics)
            open_page(browser)
            status = start(browser, program, f"'x'.repeat({keys})")
            assert status == 0, f"{program}: exit status {status}"
            width = view(browser)["width"]
            assert width == {"FERU-3": 320, "FERU-2": 360}[program], (program, width)
            browser.evaluate(NEXT_FRAMES)
            seen[program, 1] = assert_whole_columns(browser, context, f"{program}-1")
            browser.call("Emulation.setDeviceMetricsOverride", deviceScaleFactor=2, **metrics)
            wait_for(lambda: browser.evaluate("devicePixelRatio") == 2, 10, "the ratio of 2")
            browser.evaluate(NEXT_FRAMES)
            seen[program, 2] = assert_whole_columns(browser, context, f"{program}-2")
            browser.call("Emulation.setDeviceMetricsOverride", deviceScaleFactor=1, **metrics)
            wait_for(lambda: browser.evaluate("devicePixelRatio") == 1, 10, "the ratio of 1")
            browser.evaluate(NEXT_FRAMES)  # the layout for the ratio of 1, before the click
            browser.click("#full")
            wait_for(lambda: browser.evaluate("document.fullscreenElement !== null"), 30,
                     "full screen")
            browser.evaluate(NEXT_FRAMES)
            seen[program, "full"] = assert_whole_columns(browser, context, f"{program}-full")
            browser.evaluate("document.exitFullscreen()")
            wait_for(lambda: browser.evaluate("document.fullscreenElement === null"), 10,
                     "full screen left")
        assert seen[("FERU-3", 1)] == 4, f"no room for a 1280x960 screen: {seen}"
        print(f"even_pixels_case: device pixels a column {seen}")
    finally:
        browser.call("Emulation.clearDeviceMetricsOverride")


def accessible(browser, selector):
    """The element as the accessibility tree gives it: role, name, description, properties."""
    root = browser.call("DOM.getDocument")["root"]["nodeId"]
    node = browser.call("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
    found = browser.call("Accessibility.getPartialAXTree", nodeId=node,
                         fetchRelatives=False)["nodes"][0]
    seen = {key: found.get(key, {}).get("value", "") for key in ("role", "name", "description")}
    seen.update({p["name"]: p["value"].get("value") for p in found.get("properties", [])})
    return seen


# Each control's accessible name and the words its explanation holds.
CONTROL_WORDS = [
    ("#program", "Program", "FERU-2 4 rows of 3 at 360×480"),
    ("#tail", "Tile name", "bottom-right tile"),
    ("#tail", "Tile name", "for example 30091.30S"),
    ("#adapter", "Adapter", "The display card the program finds"),
    ("#speed", "Pace", "How fast the emulated PC runs"),
    ("#copy-link", "Copy link", "waits for Start"),
    ("#start", "Start", "Nothing runs until you press Start"),
]

# The tile name's placeholder against the room the field gives it, in pixels.
PLACEHOLDER_ROOM = """(() => {
  const field = document.getElementById('tail'), style = getComputedStyle(field);
  const measure = document.createElement('canvas').getContext('2d');
  measure.font = style.font;
  return [measure.measureText(field.placeholder).width,
          field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight)];
})()"""


def words_case(browser, context):
    """The title and the heading name both programs, a paragraph says what they do, every
    control has a name, the settings say what they mean, and the tile name's placeholder is
    seen whole."""
    open_page(browser)
    words = browser.evaluate("""[document.title, document.querySelector('h1').textContent,
                                 document.getElementById('about').textContent]""")
    assert all("FERU-3" in text and "FERU-2" in text for text in words[:2]), words[:2]
    about = " ".join(words[2].split())
    assert all(w in about for w in ("relief-map", "status screen", "256 colours", "palette",
                                    "Esc", "emulated PC")), about
    browser.call("Accessibility.enable")
    try:
        nameless = [(n["role"]["value"], n.get("backendDOMNodeId")) for n in
                    browser.call("Accessibility.getFullAXTree")["nodes"]
                    if not n.get("ignored") and n.get("role", {}).get("value") in
                    ("button", "combobox", "textbox", "checkbox", "canvas")
                    and not n.get("name", {}).get("value", "").strip()]
        assert not nameless, f"controls without a name: {nameless}"
        for selector, name, described in CONTROL_WORDS:
            seen = accessible(browser, selector)
            assert seen["name"].startswith(name) and \
                described in " ".join(seen["description"].split()), (selector, seen)
    finally:
        browser.call("Accessibility.disable")
    # With a quarter to spare, for the browsers whose fonts run wider than this one's.
    text, room = browser.evaluate(PLACEHOLDER_ROOM)
    assert 1.25 * text <= room, f"the placeholder takes {text:.0f} px of the field's {room:.0f}"


SETTINGS = "JSON.stringify([...new URLSearchParams(location.search)])"
CONTROLS = """['program', 'tail', 'adapter', 'speed']
    .map((id) => [id, document.getElementById(id).value])"""


def choose(browser, selector, value):
    browser.evaluate(f"""(() => {{
      const select = document.querySelector({json.dumps(selector)});
      select.value = {json.dumps(value)};
      select.dispatchEvent(new Event('change', {{bubbles: true}}));
    }})()""")


def reloaded(browser):
    """The page loaded afresh: the mark set on the old page gone."""
    return during_reload(browser,
                         "window.oldPage === undefined && document.readyState === 'complete'")


def address_case(browser, context):
    """A change of the controls puts the four settings into the address, and drops a link's
    clock, without starting anything; a reload fills the controls from it, the values as typed
    (as text, however they read), and waits for Start."""
    open_page(browser, "?program=FERU-3&speed=486&clock=2026-01-01T12:00:00")
    assert "clock=" in browser.evaluate("location.search"), "the link changed before a change"
    typed = '<img src=x onerror="window.injected = 1">&speed=max#top'
    choose(browser, "#program", "FERU-2")
    choose(browser, "#adapter", "ega")
    browser.evaluate("document.getElementById('tail').focus()")
    browser.call("Input.insertText", text=typed)
    settings = [["program", "FERU-2"], ["tail", typed], ["adapter", "ega"], ["speed", "486"]]
    assert json.loads(browser.evaluate(SETTINGS)) == settings, browser.evaluate("location.href")
    assert browser.evaluate(STARTED) is False, "a change of the controls began a run"
    browser.evaluate("window.oldPage = true")
    browser.call("Page.reload")
    wait_for(lambda: reloaded(browser), 20, "the page reloaded")
    assert browser.evaluate(CONTROLS) == settings, browser.evaluate(CONTROLS)
    assert browser.evaluate(STARTED) is False, "the reload began a run"
    asked = browser.evaluate("""[document.getElementById('link-run').textContent,
        document.querySelector('#link-run *') === null && window.injected === undefined]""")
    assert typed in asked[0] and "Start" in asked[0] and asked[1], asked


LINK_NOTE = "document.getElementById('link-note').textContent"
# The fallback field: shown, holding the address, all of it selected, with the focus.
OFFERED = """(() => {
  const field = document.getElementById('link-text');
  return !field.hidden && field.value === location.href && document.activeElement === field &&
      field.selectionStart === 0 && field.selectionEnd === field.value.length;
})()"""


def copy_link_case(browser, context):
    """Copy link puts the page's address on the clipboard and says so; where the browser
    refuses the clipboard, the address stands selected in a read-only field, and the note says
    why."""
    open_page(browser, "?program=FERU-2&speed=max")
    origin = browser.evaluate("location.origin")
    browser.call("Browser.grantPermissions", origin=origin,
                 permissions=["clipboardReadWrite", "clipboardSanitizedWrite"])
    try:
        choose(browser, "#adapter", "mcga")
        browser.click("#copy-link")
        wait_for(lambda: "Link copied" in browser.evaluate(LINK_NOTE), 10, "the link copied")
        copied, address = browser.evaluate("Promise.all([navigator.clipboard.readText(), "
                                           "location.href])")
        assert copied == address and "adapter=mcga" in address, (copied, address)
        assert browser.evaluate("document.getElementById('link-text').hidden") is True
        browser.call("Browser.setPermission", origin=origin, setting="denied",
                     permission={"name": "clipboard-write"})
        browser.click("#copy-link")
        wait_for(lambda: "refused" in browser.evaluate(LINK_NOTE), 10, "the refusal said")
        assert browser.evaluate(OFFERED), "the address not offered in its field"
        assert browser.evaluate("document.getElementById('link-text').readOnly") is True
    finally:
        browser.call("Browser.resetPermissions")


SAVE_STATE = "[document.getElementById('save').disabled, document.getElementById('screen').width]"
# The screen's width once Save is enabled, 0 before.
SAVE_ENABLED = "document.getElementById('save').disabled ? 0 : document.getElementById('screen').width"


def save_case(browser, context):
    """Save is disabled until the first frame is drawn, and stays enabled after the run, which
    leaves its last screen to save at the screen's own size."""
    open_page(browser)
    assert browser.evaluate(SAVE_STATE)[0] is True, "Save enabled before a run"
    browser.click("#start")
    wait_for(lambda: browser.evaluate(SAVE_ENABLED), 30, "Save enabled")
    wait_for(lambda: status_screen(view(browser)), 30, "status screen")
    browser.click("#stop")
    seen = ended(browser, 0)
    assert browser.evaluate(SAVE_STATE)[0] is False, "Save disabled at the run's end"
    saved = context.save_screen(browser)
    assert saved.width == seen["width"] > 1, (saved.width, seen["width"])


def status_region_case(browser, context):
    """The program's messages and exit status are in a polite live region, which a screen
    reader announces; the text screen left under it has a name of its own."""
    open_page(browser)
    status = start(browser, "FERU-2", "''", adapter="ega")
    browser.call("Accessibility.enable")
    try:
        region, final = accessible(browser, "#messages"), accessible(browser, "#final")
    finally:
        browser.call("Accessibility.disable")
    assert region["role"] == "status" and region["live"] == "polite", region
    assert view(browser)["messages"].endswith(f"exit status {status}"), view(browser)
    assert "you must have a VGA" in view(browser)["final"] and "text screen" in final["name"], \
        final


CASES = [keys_case, refusal_case, gentle_case, compare_case, dropped_case, stop_case,
         one_run_case, focus_keys_case, phone_case, unisolated_case, static_host_case,
         own_files_case, fetch_once_case, block_refused_case, still_screen_case,
         even_pixels_case, words_case, address_case, copy_link_case, save_case,
         status_region_case]


class Context:
    def __init__(self, folder, native, shots):
        self.folder, self.native, self.shots = folder, native, shots
        # The sample block as the native tool writes it, where the native runs read it.
        self.sample = os.path.join(folder, "native-sample")
        subprocess.run([os.path.join(native, "tools", "relief-tiles"), "sample", self.sample],
                       stdout=subprocess.DEVNULL, timeout=120, check=True)
        self.downloads = os.path.join(folder, "downloads")
        os.mkdir(self.downloads)
        self.browser = None

    def shot(self, name):
        if self.shots:
            self.browser.screenshot(os.path.join(self.shots, name + ".png"))

    def save_screen(self, browser):
        """The page's Save button; gives the PNG it downloads."""
        for old in glob.glob(os.path.join(self.downloads, "*")):
            os.remove(old)
        browser.click("#save")
        found = wait_for(lambda: [f for f in glob.glob(os.path.join(self.downloads, "*.png"))],
                         20, "the saved PNG")
        return read_png(found[0])


def stage(site, folder):
    """A copy of the page's folder, which the native runs may add tiles to as the programs do."""
    shutil.copytree(site, folder, dirs_exist_ok=True)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    site, native = sys.argv[1], os.path.abspath(sys.argv[2])
    shots = sys.argv[3] if len(sys.argv) > 3 else None
    built = os.path.exists(os.path.join(site, "FERU-3.js"))
    if not shutil.which("chromium") or not built:
        print("skipped: no chromium or no web build")
        sys.exit(77)
    wanted = os.environ.get("PAGE_CASES", "").split()
    # A signal or the run's own deadline leaves through the with blocks below, which end the
    # server and the browser (in a session of its own, out of reach of the caller's signals).
    def leave(number, _frame):
        print(f"page tests: ended by signal {number}" if number != signal.SIGALRM else
              f"page tests: not done within {DEADLINE_SECONDS} s")
        sys.exit(128 + number if number != signal.SIGALRM else 1)
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGALRM):
        signal.signal(number, leave)
    signal.alarm(DEADLINE_SECONDS)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="feru-page-") as folder:
        stage(site, folder)
        context = Context(folder, native, shots)
        with Browser(folder, SERVE) as browser:
            context.browser = browser
            browser.allow_downloads(context.downloads)
            for case in CASES:
                if wanted and case.__name__ not in wanted:
                    continue
                browser.console.clear()
                try:
                    case(browser, context)
                    errors = [line for line in browser.console
                              if line.startswith(("exception", "log.error", "console.error"))]
                    assert not errors, errors
                    print(f"ok: {case.__name__}")
                except (AssertionError, TimeoutError, RuntimeError) as error:
                    failures += 1
                    print(f"FAILED: {case.__name__}: {error}")
                    print("\n".join(browser.console))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

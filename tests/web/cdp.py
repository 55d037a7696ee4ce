"""A small client of Chromium's DevTools protocol over its WebSocket, from the standard library
alone: a headless Chromium and the page's server started, driven and ended by the caller's
`with` block, every wait bounded by a deadline."""

import base64
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import urllib.request


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for(condition, seconds, what):
    """Polls condition() until it returns something true; raises after the deadline."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"no {what} within {seconds} s")
        time.sleep(0.1)


def signal_all(process, group, number):
    try:
        if group:
            os.killpg(process.pid, number)
        elif process.poll() is None:
            process.send_signal(number)
    except ProcessLookupError:
        pass


def group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except ProcessLookupError:
        return False


class WebSocket:
    """Text frames only, client side (masked), enough for the protocol's JSON messages."""

    def __init__(self, url, seconds):
        assert url.startswith("ws://")
        host_port, _, path = url[5:].partition("/")
        host, _, port = host_port.partition(":")
        self.sock = socket.create_connection((host, int(port)), timeout=seconds)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        response = b""
        while b"\r\n\r\n" not in response:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("WebSocket handshake: connection closed")
            response += chunk
        if b" 101 " not in response.split(b"\r\n", 1)[0]:
            raise ConnectionError(response.split(b"\r\n", 1)[0].decode())
        self.buffer = response.split(b"\r\n\r\n", 1)[1]

    def send(self, text):
        payload = text.encode()
        header = bytes([0x81])
        if len(payload) < 126:
            header += bytes([0x80 | len(payload)])
        elif len(payload) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(payload))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def _read(self, count):
        while len(self.buffer) < count:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ConnectionError("WebSocket closed")
            self.buffer += chunk
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def receive(self):
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)
            opcode = first & 0x0F
            if opcode == 8:
                raise ConnectionError("WebSocket closed by the browser")
            if opcode in (0, 1, 2):
                message += payload
                if first & 0x80:
                    return message.decode()


class Browser:
    """The page's server and a headless Chromium (in the time zone given, for its local time),
    both ended when the block is left."""

    def __init__(self, folder, serve_script, tz="UTC"):
        self.folder, self.serve_script, self.tz = folder, serve_script, tz
        self.processes, self.console, self.next_id = [], [], 0
        # The requests seen while watch_requests is on: (url, the resource's type).
        self.requests = []

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        self.port = free_port()
        self.processes.append(subprocess.Popen(
            [sys.executable, self.serve_script, self.folder, str(self.port)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: self._reachable(), 10, "page server")
        self.profile = tempfile.mkdtemp(prefix="feru-chromium-")
        self.processes.append(subprocess.Popen(
            ["chromium", "--headless=new", "--no-sandbox", "--disable-gpu",
             "--disable-dev-shm-usage", "--no-first-run", "--no-default-browser-check",
             "--remote-debugging-port=0",
             f"--user-data-dir={self.profile}", "--window-size=900,800", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
            env={**os.environ, "TZ": self.tz}))
        active = os.path.join(self.profile, "DevToolsActivePort")
        devtools = wait_for(lambda: os.path.exists(active) and open(active).read().split(),
                            30, "DevTools port")[0]
        targets = wait_for(lambda: [t for t in json.load(urllib.request.urlopen(
            f"http://127.0.0.1:{devtools}/json/list", timeout=5)) if t["type"] == "page"],
            10, "page target")
        self.ws = WebSocket(targets[0]["webSocketDebuggerUrl"], 30)
        for method in ("Runtime.enable", "Page.enable", "Log.enable"):
            self.call(method)

    def _reachable(self):
        try:
            urllib.request.urlopen(f"http://127.0.0.1:{self.port}/index.html", timeout=1)
            return True
        except OSError:
            return False

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            group = process.args[0] == "chromium"  # its own session: the renderers with it
            signal_all(process, group, signal.SIGTERM)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                signal_all(process, group, signal.SIGKILL)
                process.wait(10)
            if group:
                try:
                    wait_for(lambda: not group_alive(process.pid), 10, "browser's end")
                except TimeoutError:
                    signal_all(process, group, signal.SIGKILL)
        if getattr(self, "profile", None):
            shutil.rmtree(self.profile, ignore_errors=True)
        return False

    def _send(self, method, session=None, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.ws.send(json.dumps(message))
        return self.next_id

    def call(self, method, seconds=30, **params):
        """Sends one command and returns its result; events met on the way are kept."""
        ident = self._send(method, **params)
        deadline = time.monotonic() + seconds
        while True:
            self.ws.sock.settimeout(max(0.1, deadline - time.monotonic()))
            message = json.loads(self.ws.receive())
            if message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message["result"]
            self._event(message)
            if time.monotonic() > deadline:
                raise TimeoutError(method)

    def _event(self, message):
        method, params = message.get("method"), message.get("params", {})
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append(f"console.{params['type']}: {text}")
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            text = details.get("exception", {}).get("description", details.get("text"))
            self.console.append(f"exception: {text}")
        elif method == "Network.requestWillBeSent":
            self.requests.append((params["request"]["url"], params.get("type")))
        elif method == "Target.attachedToTarget":
            # A worker of the page, held until its requests are watched too.
            self._send("Network.enable", session=params["sessionId"])
            self._send("Runtime.runIfWaitingForDebugger", session=params["sessionId"])
        elif method == "Log.entryAdded":
            entry = params["entry"]
            self.console.append(f"log.{entry['level']}: {entry['text']} {entry.get('url', '')}")

    def watch_requests(self, on):
        """Records the requests of the page and of its workers in self.requests (on), or stops."""
        if on:
            self.call("Network.enable")
        self.call("Target.setAutoAttach", autoAttach=on, waitForDebuggerOnStart=on, flatten=True)
        if not on:
            self.call("Network.disable")

    def evaluate(self, expression, seconds=30):
        result = self.call("Runtime.evaluate", seconds, expression=expression,
                           returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(result["exceptionDetails"].get("exception", {})
                               .get("description", result["exceptionDetails"]["text"]))
        return result["result"].get("value")

    def navigate(self, path):
        self.call("Page.navigate", url=f"http://127.0.0.1:{self.port}/{path}")

    def screenshot(self, file):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(file, "wb") as out:
            out.write(base64.b64decode(data))

    def key(self, code, key, key_code, modifiers=0, kinds=("keyDown", "keyUp")):
        """A key pressed and released on the focused element; modifiers: 1 is Alt, 2 Ctrl;
        kinds=("keyDown",) holds it down."""
        for kind in kinds:
            self.call("Input.dispatchKeyEvent", type=kind, code=code, key=key,
                      windowsVirtualKeyCode=key_code, modifiers=modifiers)

    def centre(self, selector):
        """The element's middle in the window, scrolled into view first as a user would (a
        click outside the window reaches nothing), once the element is what lies there: a
        layout still settling may move it meanwhile."""
        def found():
            x, y, hit = self.evaluate(f"""(() => {{
              const e = document.querySelector({json.dumps(selector)});
              e.scrollIntoView({{block: 'nearest', inline: 'nearest'}});
              const r = e.getBoundingClientRect();
              const x = r.left + r.width / 2, y = r.top + r.height / 2;
              const there = document.elementFromPoint(x, y);
              return [x, y, there !== null && (e === there || e.contains(there))];
            }})()""")
            return (x, y) if hit else None
        return wait_for(found, 10, f"{selector} in view and uncovered")

    def click(self, selector, count=1):
        """Mouse clicks in the middle of the element, sent one after the other without waiting
        (count 2 is a double click): a user's gesture, as full screen and downloads want."""
        x, y = self.centre(selector)
        for number in range(1, count + 1):
            for kind in ("mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                          clickCount=number)

    def tap(self, selector):
        """A finger's tap in the middle of the element (touch emulation on)."""
        x, y = self.centre(selector)
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def set_files(self, selector, paths):
        root = self.call("DOM.getDocument")["root"]["nodeId"]
        node = self.call("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]
        self.call("DOM.setFileInputFiles", nodeId=node, files=paths)

    def allow_downloads(self, folder):
        self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)

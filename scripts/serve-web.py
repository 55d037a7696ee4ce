#!/usr/bin/env python3
"""Serves the page's folder (make web's build-web/site/) on 127.0.0.1, with the cross-origin
isolation headers that the page's threads (SharedArrayBuffer) need and the page's own content
security policy. Only the folder's regular files are served, never a listing or a link, and
only to requests for the address printed, so that no other site reaches it through a name of
its own that resolves here. The browser may keep each file, but asks each time whether it
changed (Cache-Control: no-cache, with an ETag and Last-Modified; an unchanged file is answered
304 without its body), so that a rebuilt page is never seen stale.
Run: serve-web.py FOLDER PORT (0: any free port)."""

import email.utils
import errno
import http.server
import os
import re
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import site_files  # noqa: E402

NAME = "serve-web.py"
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".wasm": "application/wasm", ".css": "text/css; charset=utf-8",
         ".json": "application/json", ".txt": "text/plain; charset=utf-8",
         ".gz": "application/gzip", ".png": "image/png", ".svg": "image/svg+xml",
         ".ico": "image/x-icon"}
METHODS = ("GET", "HEAD")
REQUEST_TIMEOUT_SECONDS = 30  # a connection that sends nothing does not hold a thread for ever


class Refused(Exception):
    def __init__(self, code, message):
        super().__init__(message)
        self.code, self.message = code, message


class PageHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = REQUEST_TIMEOUT_SECONDS
    # Every error is one line of plain text.
    error_message_format = "%(code)d %(message)s\n"
    error_content_type = "text/plain; charset=utf-8"

    def parse_request(self):
        # One handler serves every request of a connection: nothing carries over.
        self.policy, self.extra_headers, self.caching = None, [], "no-store"
        if not super().parse_request():
            return False
        try:
            self._check_host()
            if self.command not in METHODS:
                self.extra_headers = [("Allow", ", ".join(METHODS))]
                raise Refused(405, "only GET and HEAD")
        except Refused as refusal:
            self.send_error(refusal.code, refusal.message)
            return False
        return True

    def _check_host(self):
        hosts = self.headers.get_all("Host") or []
        if len(hosts) != 1:
            raise Refused(400, "one Host header needed")
        if hosts[0].strip().lower() not in self.server.hosts:
            raise Refused(421, f"this server answers only {self.server.address}")

    def do_GET(self):
        self._answer(body=True)

    def do_HEAD(self):
        self._answer(body=False)

    def _answer(self, body):
        try:
            segments = site_files.path_segments(self.path)
            policy = site_files.read_policy(self.server.folder)
            found, size = site_files.open_file(self.server.folder, segments)
        except site_files.BadPath as bad:
            return self.send_error(400, str(bad))
        except site_files.NotFound:
            return self.send_error(404, "not found")
        except site_files.NoPolicy as missing:
            return self.send_error(500, f"the page has no policy: {missing}")
        with os.fdopen(found, "rb") as file:
            info = os.fstat(file.fileno())
            tag = f'"{info.st_ino:x}-{info.st_size:x}-{info.st_mtime_ns:x}"'
            modified = email.utils.formatdate(info.st_mtime, usegmt=True)
            self.policy, self.caching = policy, "no-cache"
            self.extra_headers = [("ETag", tag), ("Last-Modified", modified)]
            if self._unchanged(tag, int(info.st_mtime)):
                self.send_response(304)
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(segments[-1])[1].lower(),
                                                       "application/octet-stream"))
            self.send_header("Content-Length", str(size))
            self.end_headers()
            if body:
                self._send_body(file, size)

    def _unchanged(self, tag, modified):
        """Whether the client's copy is the file as it is: its ETag among If-None-Match's, or,
        without that header, no change since If-Modified-Since (a date it cannot read is no
        date)."""
        matches = self.headers.get("If-None-Match")
        if matches is not None:
            given = [t.strip() for t in matches.split(",")]
            return "*" in given or any(t.removeprefix("W/") == tag for t in given)
        since = self.headers.get("If-Modified-Since")
        if since is None:
            return False
        try:
            date = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError):
            return False
        return date.tzinfo is not None and modified <= date.timestamp()

    def _send_body(self, file, size):
        # Exactly the length announced, even when a rebuild changes the file meanwhile; a file
        # cut short ends the connection, so the client cannot mistake it for the whole.
        left = size
        while left:
            chunk = file.read(min(left, 1 << 16))
            if not chunk:
                self.close_connection = True
                return
            self.wfile.write(chunk)
            left -= len(chunk)

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Cache-Control", getattr(self, "caching", "no-store"))
        policy = getattr(self, "policy", None)  # None for a request line that failed to parse
        if policy is None:
            try:
                policy = site_files.read_policy(self.server.folder)
            except site_files.NoPolicy:
                policy = "default-src 'none'"  # an error's page runs nothing in any case
        self.send_header("Content-Security-Policy", policy)
        for name, value in getattr(self, "extra_headers", []):
            self.send_header(name, value)
        super().end_headers()

    def version_string(self):
        return "feru-serve"

    def log_error(self, format, *args):
        pass  # the request's own line below shows its status

    def log_message(self, format, *args):
        # The request line is the client's: its control characters are shown, not sent to the
        # terminal.
        message = "".join(c if " " <= c <= "~" else f"\\x{ord(c):02x}" for c in format % args)
        sys.stderr.write(f"{self.address_string()} {message}\n")


class PageServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, folder, port):
        super().__init__(("127.0.0.1", port), PageHandler)
        self.folder = folder
        port = self.server_address[1]
        self.address = f"127.0.0.1:{port}"
        names = ("127.0.0.1", "localhost")
        self.hosts = {f"{name}:{port}" for name in names}
        if port == 80:  # the default port, which a browser leaves out of Host
            self.hosts.update(names)

    def handle_error(self, request, client_address):
        error = sys.exc_info()[1]
        if not isinstance(error, (ConnectionError, TimeoutError)):  # a client that went away
            print(f"{NAME}: a request from {client_address[0]} failed: {error!r}",
                  file=sys.stderr, flush=True)


def fail(status, message):
    print(f"{NAME}: {message}", file=sys.stderr, flush=True)
    sys.exit(status)


def parse_port(text):
    if not re.fullmatch(r"[0-9]{1,5}", text) or int(text) > 65535:
        fail(2, f"PORT must be a number 1..65535 (or 0 for any free port), not {text!r}")
    return int(text)


def listen(folder, port):
    try:
        return PageServer(folder, port)
    except OSError as error:
        if error.errno == errno.EADDRINUSE:
            fail(1, f"port {port} of 127.0.0.1 is in use: choose another (make serve PORT=N)")
        fail(1, f"cannot listen on 127.0.0.1:{port}: {error.strerror}")


def leave(_number, _frame):
    raise SystemExit(0)


def main():
    if len(sys.argv) != 3:
        fail(2, "usage: serve-web.py FOLDER PORT")
    folder, port = sys.argv[1], parse_port(sys.argv[2])
    try:
        site_files.read_policy(folder)
    except site_files.NoPolicy as missing:
        fail(1, f"{folder} holds no page ({missing}): run make web first")
    # Ctrl+C, a hang-up or a plain kill end it quietly, as its normal way out.
    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, leave)
    with listen(folder, port) as server:
        print(f"Serving {folder} at http://{server.address}/ (Ctrl+C ends it)", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The page's server (scripts/serve-web.py) on a folder of a few files standing in for the
page, so that it runs without the web build: only the folder's regular files are served, only
for the address printed, with the page's policy as a header, kept by the browser until they
change; every refusal and every error is one line. Every server started ends on every way out;
every wait has a deadline."""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
SERVE = os.path.join(SOURCE, "scripts", "serve-web.py")
PAGE = os.path.join(SOURCE, "web", "index.html")
DEADLINE_SECONDS = 60  # for a start, an answer or an end; far beyond what any takes
# The server's environment: none of the caller's settings.
ENVIRONMENT = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8"}


def page_policy():
    with open(PAGE, encoding="utf-8") as page:
        found = re.findall(r'http-equiv="Content-Security-Policy"\s+content="([^"]*)"', page.read())
    assert len(found) == 1, found
    return found[0]


def make_fixture(top):
    """top/site, the page's folder: the page and a few files (one larger than a read), a link
    out of it to a build file beside it, a link inside it, a link to a folder, a named pipe."""
    site = os.path.join(top, "site")
    os.makedirs(os.path.join(site, "sample"))
    os.makedirs(os.path.join(top, "outside"))
    shutil.copy(PAGE, site)
    files = {"feru-page.js": b"// page\n",
             "FERU-3.wasm": b"\0asm\1\0\0\0" + bytes(range(256)) * 800,
             "sample-block.gz": b"\x1f\x8b\x08\0\0\0\0\0\2\xff",
             "sample/30088.30S": b"  123" * 4, "sample/index.txt": b"30088.30S\n",
             ".hidden": b"secret\n", "../CMakeCache.txt": b"CMAKE_HOME_DIRECTORY\n",
             "../outside/secret.txt": b"secret\n"}
    for name, data in files.items():
        with open(os.path.join(site, name), "wb") as out:
            out.write(data)
    os.symlink(os.path.join(top, "CMakeCache.txt"), os.path.join(site, "CMakeCache.txt"))
    os.symlink("feru-page.js", os.path.join(site, "inner-link.js"))
    os.symlink(os.path.join(top, "outside"), os.path.join(site, "outside"))
    os.mkfifo(os.path.join(site, "pipe"))
    return site, files


def exchange(port, raw):
    """Raw bytes sent, and all that comes back until the server closes the connection."""
    with socket.create_connection(("127.0.0.1", port), timeout=DEADLINE_SECONDS) as sock:
        sock.sendall(raw)
        answer = b""
        while chunk := sock.recv(65536):
            answer += chunk
    return answer


def request(port, raw):
    """One request of raw bytes; gives (status, headers with lower-case names, body)."""
    head, _, body = exchange(port, raw).partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    return int(lines[0].split()[1]), headers, body


def get(port, target, method="GET", host=None, headers=()):
    host = f"127.0.0.1:{port}" if host is None else host
    lines = "".join(f"{name}: {value}\r\n" for name, value in
                    ([("Host", host)] if host else []) + list(headers))
    return request(port, f"{method} {target} HTTP/1.1\r\n{lines}Connection: close\r\n\r\n"
                   .encode("latin-1"))


class Server:
    """serve-web.py FOLDER PORT in a `with` block: started, its address read from the line it
    prints, and ended (SIGINT, as Ctrl+C) when the block is left."""

    def __init__(self, folder, port="0"):
        self.args = [sys.executable, SERVE, folder, port]

    def __enter__(self):
        self.stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen(self.args, stdout=subprocess.PIPE, stderr=self.stderr,
                                        env=ENVIRONMENT, text=True)
        try:
            line = self._first_line()
            self.port = int(re.search(r"http://127\.0\.0\.1:(\d+)/", line).group(1))
        except BaseException:
            self.end()
            raise
        return self

    def _first_line(self):
        # The line is printed once the socket listens; a thread reads it, so that a server
        # that never prints cannot hold the test past its deadline.
        got = []
        reader = threading.Thread(target=lambda: got.append(self.process.stdout.readline()),
                                  daemon=True)
        reader.start()
        reader.join(DEADLINE_SECONDS)
        if not got or not got[0]:
            raise AssertionError(f"no address printed: {self.errors()}")
        return got[0]

    def end(self, number=signal.SIGINT):
        if self.process.poll() is None:
            self.process.send_signal(number)
        try:
            self.process.wait(DEADLINE_SECONDS)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(DEADLINE_SECONDS)
        self.process.stdout.close()
        return self.process.returncode

    def errors(self):
        self.stderr.seek(0)
        return self.stderr.read().decode("utf-8", errors="replace")

    def __exit__(self, *exc):
        self.end()
        self.stderr.close()


def run(args):
    """The server run to its end: status and standard error."""
    done = subprocess.run([sys.executable, SERVE, *args], stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, env=ENVIRONMENT,
                          timeout=DEADLINE_SECONDS)
    return done.returncode, done.stderr


class Serving(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="feru-serve-")
        cls.site, cls.files = make_fixture(cls.top)
        cls.server = Server(cls.site).__enter__()
        cls.port = cls.server.port

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__()
        shutil.rmtree(cls.top)

    def test_the_page_and_its_files(self):
        with open(PAGE, "rb") as page:
            html = page.read()
        cases = [("/", html, "text/html"), ("/index.html?program=FERU-3&speed=486", html,
                                            "text/html"),
                 ("/feru-page.js", self.files["feru-page.js"], "text/javascript"),
                 ("/FERU-3.wasm", self.files["FERU-3.wasm"], "application/wasm"),
                 ("/sample/30088.30S", self.files["sample/30088.30S"], "application/octet-stream"),
                 ("/sample%2Findex.txt", self.files["sample/index.txt"], "text/plain"),
                 ("/sample-block.gz", self.files["sample-block.gz"], "application/gzip")]
        for target, body, kind in cases:
            with self.subTest(target):
                status, headers, got = get(self.port, target)
                self.assertEqual((status, got), (200, body))
                self.assertTrue(headers["content-type"].startswith(kind), headers)
                self.assertNotIn("content-encoding", headers)
        status, headers, got = get(self.port, "/feru-page.js", method="HEAD")
        self.assertEqual((status, got, headers["content-length"]),
                         (200, b"", str(len(self.files["feru-page.js"]))))

    def test_nothing_beyond_the_folders_regular_files(self):
        cases = [("/CMakeCache.txt", 404), ("/inner-link.js", 404), ("/outside/secret.txt", 404),
                 ("/outside/", 404), ("/sample/", 404), ("/sample", 404), ("/pipe", 404),
                 ("/.hidden", 404), ("//etc/passwd", 404), ("/missing.js", 404),
                 ("/../CMakeCache.txt", 400), ("/sample/../../CMakeCache.txt", 400),
                 ("/%2e%2e/CMakeCache.txt", 400), ("/sample/%2E%2E/%2e%2e/CMakeCache.txt", 400),
                 ("/./index.html", 400), ("/a%00b", 400), ("/a\0b", 400), ("/a%zzb", 400),
                 ("/a%4", 400), ("/%ff%fe", 400), ("index.html", 400),
                 (f"http://127.0.0.1:{self.port}/index.html", 400)]
        for target, expected in cases:
            with self.subTest(target):
                status, _, body = get(self.port, target)
                self.assertEqual(status, expected, body)
                self.assertRegex(body.decode(), rf"^{expected} [^\n]+\n$")
                self.assertNotIn(b"secret", body)
                self.assertNotIn(b"30088", body)

    def test_only_the_address_printed_and_only_get_and_head(self):
        port = self.port
        cases = [(f"127.0.0.1:{port}", 200), (f"localhost:{port}", 200),
                 (f"LocalHost:{port}", 200), (f"evil.example:{port}", 421),
                 (f"127.0.0.1:{port + 1}", 421), ("127.0.0.1", 421), (f"127.0.0.2:{port}", 421),
                 (f"localhost.:{port}", 421), ("", 400)]
        for host, expected in cases:
            with self.subTest(host=host):
                status, _, body = get(port, "/index.html", host=host)
                self.assertEqual(status, expected, body)
        two = f"GET / HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nHost: evil.example\r\n\r\n"
        self.assertEqual(request(port, two.encode())[0], 400)
        for method in ("POST", "PUT", "DELETE", "OPTIONS", "PROPFIND"):
            with self.subTest(method=method):
                status, headers, body = get(port, "/index.html", method=method)
                self.assertEqual((status, headers.get("allow")), (405, "GET, HEAD"), body)

    def test_kept_until_changed(self):
        """A file is kept and asked after (no-cache): its validators answered 304 without a
        body while it is unchanged, 200 and the bytes once it has changed. An error is never
        kept."""
        _, first, _ = get(self.port, "/feru-page.js")
        self.assertEqual(first["cache-control"], "no-cache")
        tag, modified = first["etag"], first["last-modified"]
        cases = [([("If-None-Match", tag)], 304), ([("If-None-Match", f'"x", W/{tag}')], 304),
                 ([("If-None-Match", "*")], 304), ([("If-None-Match", '"x"')], 200),
                 ([("If-Modified-Since", modified)], 304),
                 ([("If-Modified-Since", "Thu, 01 Jan 1970 00:00:00 GMT")], 200),
                 ([("If-Modified-Since", "not a date")], 200),
                 ([("If-Modified-Since", "Thu, 01 Jan 1970 00:00:00")], 200),  # no zone
                 ([("If-None-Match", '"x"'), ("If-Modified-Since", modified)], 200)]
        for method in ("GET", "HEAD"):
            for given, expected in cases:
                with self.subTest(method=method, given=given):
                    status, headers, body = get(self.port, "/feru-page.js", method, headers=given)
                    self.assertEqual(status, expected)
                    self.assertEqual((headers["etag"], headers["cache-control"]),
                                     (tag, "no-cache"))
                    if status == 304:
                        self.assertEqual(body, b"")
                        self.assertNotIn("content-length", headers)
        _, headers, _ = get(self.port, "/missing.js", headers=[("If-None-Match", "*")])
        self.assertEqual(headers["cache-control"], "no-store")
        self.assertNotIn("etag", headers)
        # Rebuilt: the same name, other bytes (and another time), another tag.
        path = os.path.join(self.site, "feru-page.js")
        with open(path, "wb") as out:
            out.write(b"// page, rebuilt\n")
        info = os.stat(path)
        os.utime(path, ns=(info.st_atime_ns, info.st_mtime_ns + 2_000_000_000))
        self.addCleanup(self._restore, "feru-page.js")
        status, headers, body = get(self.port, "/feru-page.js", headers=[("If-None-Match", tag)])
        self.assertEqual((status, body), (200, b"// page, rebuilt\n"))
        self.assertNotEqual(headers["etag"], tag)

    def _restore(self, name):
        with open(os.path.join(self.site, name), "wb") as out:
            out.write(self.files[name])

    def test_headers_on_every_answer(self):
        wanted = {"content-security-policy": page_policy(),
                  "cross-origin-opener-policy": "same-origin",
                  "cross-origin-embedder-policy": "require-corp",
                  "x-content-type-options": "nosniff"}
        for target, host in (("/", None), ("/FERU-3.wasm", None), ("/missing", None),
                             ("/%2e%2e/", None), ("/", "evil.example")):
            with self.subTest(target=target, host=host):
                _, headers, _ = get(self.port, target, host=host)
                self.assertEqual({name: headers.get(name) for name in wanted}, wanted)

    def test_no_traceback_for_any_request(self):
        get(self.port, "/a\0b")
        answer = exchange(self.port, b"\x16\x03\x01 not http at all\r\n\r\n")
        self.assertRegex(answer.decode("latin-1"), r"^400 [^\n]+\n$")  # HTTP/0.9: no head
        with socket.create_connection(("127.0.0.1", self.port), timeout=DEADLINE_SECONDS):
            pass  # a client that goes away without a word
        # A request after those, answered, shows that the server has dealt with them.
        self.assertEqual(get(self.port, "/")[0], 200)
        self.assertNotIn("Traceback", self.server.errors())


class Starting(unittest.TestCase):
    """The command line's errors and the server's end: one line each, never a traceback."""

    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="feru-serve-")
        self.addCleanup(shutil.rmtree, self.top)
        self.site, _ = make_fixture(self.top)

    def assertOneLine(self, text, pattern):
        self.assertNotIn("Traceback", text)
        self.assertRegex(text, rf"^serve-web\.py: [^\n]*{pattern}[^\n]*\n$")

    def test_bad_ports(self):
        for port in ("abc", "-1", "65536", "99999", "", "8e3", " 80", "0x50"):
            with self.subTest(port=port):
                status, errors = run([self.site, port])
                self.assertEqual(status, 2)
                self.assertOneLine(errors, "PORT must be a number 1..65535")

    def test_a_port_in_use(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            status, errors = run([self.site, str(taken.getsockname()[1])])
        self.assertEqual(status, 1)
        self.assertOneLine(errors, "in use")

    def test_a_folder_without_the_page(self):
        without_policy = os.path.join(self.top, "plain")
        os.mkdir(without_policy)
        with open(os.path.join(without_policy, "index.html"), "w") as page:
            page.write("<!doctype html><title>no policy</title>\n")
        for folder in (os.path.join(self.top, "missing"), self.top, without_policy):
            with self.subTest(folder=folder):
                status, errors = run([folder, "0"])
                self.assertEqual(status, 1)
                self.assertOneLine(errors, "run make web first")
        status, errors = run([self.site])
        self.assertEqual(status, 2)
        self.assertOneLine(errors, "usage")

    def test_ends_quietly(self):
        for number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=number), Server(self.site) as server:
                self.assertEqual(get(server.port, "/")[0], 200)
                self.assertEqual(server.end(number), 0)
                self.assertNotIn("Traceback", server.errors())


if __name__ == "__main__":
    unittest.main()

"""A plain static file server (python3 -m http.server) on a free port of 127.0.0.1: what any
static host gives, without the isolation headers. Ended when the block is left."""

import subprocess
import sys
import urllib.request

from cdp import free_port, wait_for


class PlainServer:
    def __init__(self, folder):
        self.folder, self.process = folder, None

    def __enter__(self):
        self.port = free_port()
        self.process = subprocess.Popen(
            [sys.executable, "-m", "http.server", str(self.port), "--bind", "127.0.0.1",
             "--directory", self.folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_for(self._reachable, 10, "plain static server")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def url(self, path):
        return f"http://127.0.0.1:{self.port}/{path}"

    def _reachable(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"plain static server ended with status {self.process.returncode}")
        try:
            with urllib.request.urlopen(self.url("index.html"), timeout=1) as answer:
                assert "Cross-Origin-Embedder-Policy" not in answer.headers
            return True
        except OSError:
            return False

    def __exit__(self, *exc):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(10)
        return False

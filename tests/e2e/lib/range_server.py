"""A file server on 127.0.0.1 that answers Range requests with 206, as a bucket does.

range_server.py ROOT PORT_FILE LOG DEADLINE_S [BROKEN...]

Serves ROOT on a port of its own choosing, written to PORT_FILE once it listens; logs each
request as "METHOD PATH RANGE" to LOG; answers 404 for what is not there and 500 for every
path that ends with one of BROKEN; ends itself after DEADLINE_S seconds whatever happens.
"""

import http.server
import os
import re
import sys
import threading

root, port_file, log_name, deadline_s = sys.argv[1:5]
broken = sys.argv[5:]
log_lock = threading.Lock()


class RangeHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, with_body):
        path = self.path.split("?", 1)[0]
        with log_lock, open(log_name, "a") as log:
            log.write(f"{self.command} {path} {self.headers.get('Range', '-')}\n")
        if any(path.endswith(b) for b in broken):
            return self.empty(500)
        file = os.path.join(root, path.lstrip("/"))
        if ".." in path.split("/") or not os.path.isfile(file):
            return self.empty(404)
        with open(file, "rb") as f:
            data = f.read()
        status, first, last = 200, 0, len(data) - 1
        wanted = re.fullmatch(r"bytes=(\d+)-(\d*)", self.headers.get("Range", ""))
        if wanted:
            status, first = 206, int(wanted.group(1))
            last = min(int(wanted.group(2) or last), last)
            if first > last:
                return self.empty(416)
        self.send_response(status)
        self.send_header("Content-Length", str(last - first + 1))
        self.send_header("Accept-Ranges", "bytes")
        if status == 206:
            self.send_header("Content-Range", f"bytes {first}-{last}/{len(data)}")
        self.end_headers()
        if with_body:
            self.wfile.write(data[first:last + 1])

    def empty(self, status):
        self.send_response(status)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        self.answer(True)

    def do_HEAD(self):
        self.answer(False)


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), RangeHandler)
server.daemon_threads = True
threading.Timer(float(deadline_s), server.shutdown).start()
with open(port_file + ".part", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".part", port_file)
server.serve_forever()

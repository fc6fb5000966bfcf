#!/usr/bin/env python3
"""The local web server for the browser build: serves SITE_DIR on 127.0.0.1
with each file's own type (the WebAssembly as application/wasm, which the
browser needs to compile it while it downloads), gzip-compressed where the
browser accepts it, and asks the browser to check back for a newer copy on
every load (the service worker keeps the offline copy).

    web-serve.py SITE_DIR [PORT]    (PORT 0: any free port)

Prints "serving SITE_DIR on http://127.0.0.1:PORT/" once it listens."""
import gzip
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}
COMPRESSED = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    # Compressed copies, by path, with the modification time they were made from.
    packed = {}

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], "application/octet-stream")

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if ext not in COMPRESSED or not accepts or not os.path.isfile(path):
            return super().send_head()
        stamp = os.stat(path).st_mtime_ns
        kept = self.packed.get(path)
        if not kept or kept[0] != stamp:
            with open(path, "rb") as f:
                kept = (stamp, gzip.compress(f.read(), compresslevel=6))
            self.packed[path] = kept
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(kept[1])))
        self.end_headers()
        return _Bytes(kept[1])

    def log_message(self, format, *args):
        pass  # one line a file would bury what the game prints


class _Bytes:
    """What send_head hands to copyfile: the compressed bytes as a file."""

    def __init__(self, data):
        self.data = data

    def read(self, size=-1):
        data, self.data = (self.data, b"") if size < 0 else (self.data[:size], self.data[size:])
        return data

    def close(self):
        pass


def main():
    site = os.path.abspath(sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080

    def handler(*args, **kwargs):
        return Handler(*args, directory=site, **kwargs)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print(f"serving {site} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()

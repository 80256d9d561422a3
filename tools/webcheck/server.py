"""The local web server for build-web/: 127.0.0.1 only, cross-origin isolated, never cached.

The page needs cross-origin isolation (COOP same-origin, COEP require-corp) for SharedArrayBuffer, so the
mesh workers can run on Web Workers; .wasm must come as application/wasm for streaming compilation.
Without isolation (isolated=False) the page is served as a plain host would, and takes the threadless build.

    server = start(folder, port)   # port 0: a free one
    print(server.url)
    ...
    server.stop()
"""

import functools
import http.server
import os
import threading

HOST = "127.0.0.1"

# Python's table depends on the machine's mime.types; the page's own files must not.
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".css": "text/css; charset=utf-8",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
    ".map": "application/json",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES)
    log_sink = None  # a function taking one line, or None for silence
    isolated = True

    def end_headers(self):
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def send_head(self):
        # Browsers ask for an icon the page may not have; that is no fault of the page.
        if self.path.split("?")[0] == "/favicon.ico" and not os.path.exists(self.translate_path(self.path)):
            self.send_response(204)
            self.end_headers()
            return None
        # No 304s: every load is a fresh copy, as a rebuilt page needs.
        for h in ("If-Modified-Since", "If-None-Match"):
            if h in self.headers:
                del self.headers[h]
        return super().send_head()

    def log_message(self, fmt, *args):
        if self.log_sink:
            self.log_sink("%s %s" % (self.address_string(), fmt % args))


class Server:
    def __init__(self, httpd, folder):
        self.httpd = httpd
        self.folder = folder
        self.port = httpd.server_address[1]
        self.url = "http://%s:%d/" % (HOST, self.port)
        self.thread = None

    def serve_in_background(self):
        self.thread = threading.Thread(target=self.httpd.serve_forever, name="web-serve", daemon=True)
        self.thread.start()
        return self

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        if self.thread:
            self.thread.join(5)


def start(folder, port=0, log_sink=None, isolated=True):
    """Binds 127.0.0.1:port (0 picks a free one) for folder; call serve_forever or serve_in_background."""
    folder = os.path.abspath(folder)

    class Bound(Handler):
        pass

    Bound.log_sink = staticmethod(log_sink) if log_sink else None
    Bound.isolated = isolated
    handler = functools.partial(Bound, directory=folder)
    httpd = http.server.ThreadingHTTPServer((HOST, port), handler)
    httpd.daemon_threads = True
    return Server(httpd, folder)

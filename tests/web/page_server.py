"""The page served alone from 127.0.0.1, every request noted.

The page needs nothing but itself, so any request beyond it is the page (or the browser on its
behalf) reaching for the network. An observer script may be put in the copy served, before
the page's title and after its policy, so that it runs before the page's own script and under
the same policy.
"""
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PAGE_PATH = "/rtg-weryfikator.html"


class PageServer:
    def __init__(self, page, observer=None):
        with open(page, "rb") as file:
            body = file.read()
        if observer:
            title = body.index(b"<title>")
            body = body[:title] + b"<script>" + observer.encode() + b"</script>\n" + body[title:]
        self.requests = []
        requests = self.requests

        class Handler(BaseHTTPRequestHandler):
            def do_GET(self):  # noqa: N802 (the name http.server calls)
                requests.append(self.path)
                found = self.path == PAGE_PATH
                self.send_response(200 if found else 404)
                self.send_header("Content-Type", "text/html; charset=utf-8")
                self.send_header("Cache-Control", "no-store")
                self.send_header("Content-Length", str(len(body) if found else 0))
                self.end_headers()
                if found:
                    self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.httpd = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}{PAGE_PATH}"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def requests_beyond_page(self):
        return [path for path in self.requests if path != PAGE_PATH]

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()

"""Scripted HTTP server for the client tests: 127.0.0.1, ephemeral port.

Prints "PORT <n>" once it listens, then serves until it is terminated.
"""
import json
import sys
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

CHUNK = b"x" * (1 << 20)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0], 16)
                if size == 0:
                    self.rfile.readline()
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length) if length else b""

    def reply(self, code, data, content_type="text/plain", extra=()):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def pour(self, piece):
        try:
            while True:
                self.wfile.write(piece)
        except OSError:
            self.close_connection = True

    def echo(self):
        data = self.body()
        report = {
            "method": self.command,
            "path": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": data.decode("latin-1"),
        }
        self.reply(200, json.dumps(report).encode(), "application/json")

    def route(self):
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        path = url.path
        if path == "/echo":
            return self.echo()
        if path.startswith("/status/"):
            return self.reply(int(path[8:]), b"status body")
        if path == "/redirect302":
            return self.reply(302, b"", extra=[("Location", "/final")])
        if path == "/redirect301":
            return self.reply(301, b"", extra=[("Location", "/final")])
        if path == "/loop":
            return self.reply(302, b"", extra=[("Location", "/loop")])
        if path == "/to-ftp":
            return self.reply(302, b"", extra=[("Location", "ftp://127.0.0.1:1/x")])
        if path == "/final":
            return self.reply(200, b"final")
        if path == "/json/array":
            return self.reply(200, b"[1, 2]", "application/json")
        if path == "/json/object":
            return self.reply(200, b"{}", "application/json")
        if path == "/json/bad":
            return self.reply(200, b"{bad", "application/json")
        if path == "/xml":
            return self.reply(200, b"<?xml version=\"1.0\"?><root><a>1</a></root>", "text/xml")
        if path == "/http10":
            self.wfile.write(b"HTTP/1.0 404 Not Here\r\nContent-Length: 2\r\nX-Mixed-Case: Yes\r\n\r\nno")
            self.close_connection = True
            return None
        if path == "/bad-field":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nBad Name: x\r\n\r\nok")
            self.close_connection = True
            return None
        if path == "/tight":
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Length: 1234\r\nX-Tight:value\r\n\r\n" + b"t" * 1234)
            return None
        if path == "/bytes":
            n = int(query.get("n", "0"))
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.end_headers()
            while n > 0:
                piece = CHUNK[: min(n, len(CHUNK))]
                self.wfile.write(piece)
                n -= len(piece)
            return None
        if path == "/chunked":
            n = int(query.get("n", "0"))
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            while n > 0:
                piece = CHUNK[: min(n, 65536)]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                n -= len(piece)
            self.wfile.write(b"0\r\n\r\n")
            return None
        if path == "/endless":
            # Neither a length nor chunks: the body runs until the client hangs up.
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            return self.pour(CHUNK)
        if path == "/endless-chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            piece = b"%x\r\n%s\r\n" % (65536, CHUNK[:65536])
            return self.pour(piece)
        if path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"y" * 1000)
            self.wfile.flush()
            time.sleep(120)
            return None
        return self.reply(404, b"missing")

    do_GET = route
    do_POST = route
    do_PUT = route
    do_DELETE = route


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())

"""A local HTTPS theme server for the tests: answers the paths of a JSON
file {path: {"status": n, "headers": {...}, "body_file": path}}, read again
on every request, and prints "PORT n" once it listens on 127.0.0.1. A route
with "wait_for": a FIFO answers once a byte arrives on it."""
import http.server
import json
import ssl
import sys

cert, key, routes_file = sys.argv[1:4]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(routes_file) as f:
            routes = json.load(f)
        route = routes.get(self.path.split("?")[0])
        if route is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "wait_for" in route:
            with open(route["wait_for"], "rb", buffering=0) as gate:
                gate.read(1)
        body = b""
        if "body_file" in route:
            with open(route["body_file"], "rb") as f:
                body = f.read()
        self.send_response(route.get("status", 200))
        for name, value in route.get("headers", {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print("PORT %d" % server.server_address[1], flush=True)
server.serve_forever()

"""A scripted HTTPS service for the portal tests, on 127.0.0.1.

Arguments: certificate file, key file. Prints "PORT <n>" once it listens.
Commands arrive on stdin, one JSON object a line, each answered by one line:
  {"op": "script", "routes": {"/path": [reply, ...]}}  replies in turn, the
      last one repeated; a reply is {"status", "headers", "body"} (body as
      Latin-1 text) -> "OK"
  {"op": "requests"} -> the requests so far as one JSON line
  {"op": "clear"} -> "OK"
Header values and bodies may hold "{name}": the raw value of the request's
query parameter of that name.
A path without a script answers 404.
"""
import json
import ssl
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

lock = threading.Lock()
routes = {}
served = {}
requests = []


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

    def route(self):
        data = self.body()
        path = urllib.parse.urlsplit(self.path).path
        with lock:
            requests.append({
                "method": self.command,
                "path": self.path,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": data.decode("latin-1"),
            })
            replies = routes.get(path)
            if replies:
                index = served.get(path, 0)
                served[path] = index + 1
                reply = replies[min(index, len(replies) - 1)]
            else:
                reply = {"status": 404, "body": "missing"}
        query = {}
        for pair in urllib.parse.urlsplit(self.path).query.split("&"):
            name, _, value = pair.partition("=")
            query.setdefault(name, value)

        def fill(text):
            for name, value in query.items():
                text = text.replace("{" + name + "}", value)
            return text

        payload = fill(reply.get("body", "")).encode("latin-1")
        self.send_response(reply.get("status", 200))
        headers = {name: fill(value) for name, value in reply.get("headers", {}).items()}
        if "Content-Type" not in headers:
            self.send_header("Content-Type", "text/plain")
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    do_GET = route
    do_POST = route
    do_PUT = route
    do_DELETE = route


def commands():
    for line in sys.stdin:
        command = json.loads(line)
        with lock:
            if command["op"] == "script":
                for path, replies in command["routes"].items():
                    routes[path] = replies
                    served[path] = 0
                answer = "OK"
            elif command["op"] == "requests":
                answer = json.dumps(requests)
            else:
                routes.clear()
                served.clear()
                requests.clear()
                answer = "OK"
        print(answer, flush=True)


def main():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    commands()


if __name__ == "__main__":
    sys.exit(main())

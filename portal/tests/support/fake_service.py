"""A scripted HTTPS service for the portal tests, on 127.0.0.1.

Arguments: certificate file, key file. Prints "PORT <n> <m>" once it
listens: HTTPS on port n, the same routes in plain HTTP on port m.
Commands arrive on stdin, one JSON object a line, each answered by one line:
  {"op": "script", "routes": {"/path": [reply, ...]}}  replies in turn, the
      last one repeated; a reply is {"status", "headers", "body"} (body as
      Latin-1 text) -> "OK"
  {"op": "requests"} -> the requests so far as one JSON line
  {"op": "clear"} -> "OK"
Header values and bodies may hold "{name}": the raw value of the request's
query parameter of that name.
A reply {"verify": {"consumer_secret", "token_secret"}} checks the request's
OAuth 1.0 HMAC-SHA1 signature as a service does (RFC 5849, 3.4, from the
query and a form body) and answers 200 "valid", or 401 "invalid" and the
signature base string it computed.
A path without a script answers 404.
"""
import base64
import hashlib
import hmac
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


def encode(text):
    return urllib.parse.quote(text, safe="-._~")


def verify_signature(handler, data, secrets):
    """RFC 5849, 3.4.1 to 3.4.2: the base string from the request as received."""
    split = urllib.parse.urlsplit(handler.path)
    params = urllib.parse.parse_qsl(split.query, keep_blank_values=True)
    if handler.headers.get("Content-Type", "").startswith("application/x-www-form-urlencoded"):
        params += urllib.parse.parse_qsl(data.decode("latin-1"), keep_blank_values=True)
    signature = [value for name, value in params if name == "oauth_signature"]
    params = [(name, value) for name, value in params if name != "oauth_signature"]
    host = handler.headers.get("Host", "").lower()
    if host.endswith(":443"):
        host = host[:-4]
    base_uri = "https://" + host + (split.path or "/")
    pairs = sorted((encode(name), encode(value)) for name, value in params)
    normalized = "&".join(name + "=" + value for name, value in pairs)
    base = "&".join(encode(part) for part in (handler.command.upper(), base_uri, normalized))
    key = encode(secrets.get("consumer_secret", "")) + "&" + encode(secrets.get("token_secret", ""))
    expected = base64.b64encode(hmac.new(key.encode(), base.encode(), hashlib.sha1).digest()).decode()
    if len(signature) == 1 and hmac.compare_digest(signature[0], expected):
        return {"status": 200, "body": "valid"}
    return {"status": 401, "body": "invalid " + base}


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
        if "verify" in reply:
            reply = verify_signature(self, data, reply["verify"])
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
    plain = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    plain.daemon_threads = True
    threading.Thread(target=plain.serve_forever, daemon=True).start()
    print("PORT %d %d" % (server.server_address[1], plain.server_address[1]), flush=True)
    commands()


if __name__ == "__main__":
    sys.exit(main())

/*
 * Runs a small HTTP server as a child process for as long as one object lives. The constructor
 * writes the script to a fresh temporary directory, starts it and waits for the port it prints.
 * From then on the two processes share files in that directory: page() puts content in, and
 * requests() reads the log back. If the pipe, the fork or the interpreter fails, the port stays 0,
 * so running() has to be checked before url() is used.
 */
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The build names the interpreter; "python3" on PATH otherwise.
#ifndef BRINDLEX_TEST_PYTHON
#define BRINDLEX_TEST_PYTHON "python3"
#endif

namespace html::test {

// An HTTP server on 127.0.0.1 (Python's http.server), serving the files a
// test writes under pages/ and logging every request as one JSON line.
// GET /status/<n> answers with that status, GET /redirect/<path> sends
// on to /<path>; POST answers with a page titled "posted".
class LocalServer {
public:
  LocalServer() {
    char pattern[] = "/tmp/html-server-XXXXXX";
    root = mkdtemp(pattern);
    std::filesystem::create_directories(root + "/pages");
    std::ofstream(root + "/server.py") << Script;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      close(fds[1]);
      execlp(BRINDLEX_TEST_PYTHON, "python3", (root + "/server.py").c_str(), root.c_str(), static_cast<char*>(nullptr));
      // Reached only when the interpreter could not be started; _exit skips the exit handlers and
      // stdio buffers copied from the test process.
      _exit(127);
    }
    // If the parent kept its copy of the write end open, a child that died before printing would
    // never give end of file, and fgets would block.
    close(fds[1]);
    // The server prints its port once it listens.
    FILE* out = fdopen(fds[0], "r");
    char line[32] = {0};
    if (out && std::fgets(line, sizeof line, out)) port = std::atoi(line);
    if (out) std::fclose(out);
  }

  ~LocalServer() {
    // The pid is -1 if the pipe or the fork failed, and kill(-1) would signal every process the
    // user may signal. Waiting comes before the removal so that the child no longer writes to the
    // directory.
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
    }
    // With an error code, file errors do not throw; an exception leaving a destructor would end
    // the program.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  bool running() const { return port > 0; }
  std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }
  std::string url(const std::string& path) const { return origin() + path; }
  void page(const std::string& name, const std::string& content) { std::ofstream(root + "/pages/" + name) << content; }

  // The requests so far, one JSON text each.
  std::vector<std::string> requests() const {
    // The script logs a request before answering it, so a request whose answer has arrived is in
    // the list. Without a log file the list is empty.
    std::vector<std::string> out;
    std::ifstream log(root + "/requests.log");
    for (std::string line; std::getline(log, line);) out.push_back(line);
    return out;
  }

private:
  // Port 0 lets the system pick a free port. The print must flush, because output to a pipe is
  // buffered and serve_forever keeps running. "/redirect/a.html" loses nine characters and so
  // keeps the slash of "/a.html".
  static constexpr const char* Script = R"PY(
import http.server, json, os, sys
root = sys.argv[1]
log = os.path.join(root, "requests.log")
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    def log_message(self, *args):
        pass
    def record(self, body):
        with open(log, "a") as f:
            f.write(json.dumps({"method": self.command, "path": self.path, "headers": dict(self.headers), "body": body}) + "\n")
    def send(self, code, body, kind="text/html; charset=utf-8"):
        data = body.encode("utf-8") if isinstance(body, str) else body
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    def do_GET(self):
        self.record("")
        path = self.path.split("?")[0]
        if path.startswith("/status/"):
            self.send(int(path[8:]), "<title>status</title>")
            return
        if path.startswith("/redirect/"):
            self.send_response(302)
            self.send_header("Location", path[9:])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        name = os.path.join(root, "pages", path.lstrip("/") or "index.html")
        if os.path.isfile(name):
            kind = "application/octet-stream" if name.endswith(".theme") else "text/html; charset=utf-8"
            with open(name, "rb") as f:
                self.send(200, f.read(), kind)
        else:
            self.send(404, "<title>missing</title>")
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("utf-8", "replace")
        self.record(body)
        self.send(200, "<html><head><title>posted</title></head><body>posted</body></html>")
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

  std::string root;
  pid_t pid = -1;
  int port = 0;
};

} // namespace html::test

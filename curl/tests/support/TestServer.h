/*
 * Launches a Python script as a child process with its standard output on a pipe, reads the port
 * from the first line it prints, and builds loopback URLs for that port. The first call of get()
 * does all this, so it blocks until the line, the end of the pipe or the deadline comes. The child
 * is stopped and reaped when the static object is destroyed at exit.
 */
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace curltest {

// The scripted Python server, started for a test program and stopped with
// it. The port is read from its first line, waiting at most 90 s: Python's
// start on a loaded machine takes far longer than on an idle one.
class CTestServer {
public:
  CTestServer() {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // Standard output is a pipe here, so without "-u" the port line could sit in Python's buffer
    // while the loop below waits for it.
    const char* argv[] = {CURL_TEST_PYTHON, "-u", CURL_TEST_SERVER, nullptr};
    if (posix_spawn(&pid, CURL_TEST_PYTHON, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    // A child that exits early ends the loop too: the parent has closed its own write end, so read
    // returns 0.
    while (pid > 0 && line.find('\n') == std::string::npos) {
      // Worked out anew each round, so partial lines and interrupted calls do not stretch the
      // deadline.
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd entry{out[0], POLLIN, 0};
      const int ready = ::poll(&entry, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready != 1) break;
      char buffer[64];
      ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      line.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    // "PORT 8123" gives 8123; with another first line, or none, port stays 0 and url() reports a
    // test failure.
    if (line.rfind("PORT ", 0) == 0) port = std::stoi(line.substr(5));
  }
  ~CTestServer() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      int status;
      ::waitpid(pid, &status, 0);
    }
  }
  int getPort() const { return port; }
  std::string url(const std::string& path) const {
    if (port == 0) ADD_FAILURE() << "the test server told no port in time";
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }

  static CTestServer& get() {
    static CTestServer server;
    return server;
  }

private:
  pid_t pid = -1;
  int port = 0;
};

} // namespace curltest

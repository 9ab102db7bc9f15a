#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "veko/errors/CException.h"
#include "veko/text/String.h"
#include "veko/uri/CURI.h"

namespace veko::test {

inline String s(const char* text) { return String::fromUTF8(text); }
inline std::string str(const String& text) { return text.toStdString(); }
inline P<IURI> uri(const char* text) { return CURI::create(s(text)); }

// The message of the exception that `body` throws as E; fails without one.
template <class E, class Body>
std::string messageOf(Body&& body) {
  try {
    body();
  } catch (const E& e) {
    return str(e.getMessage());
  }
  ADD_FAILURE() << "no exception";
  return {};
}

// A TCP listener on 127.0.0.1 with an ephemeral port; one scripted peer
// thread serves each accepted connection.
class CTestListener {
public:
  CTestListener() {
    handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(handle, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(handle, 8), 0);
    socklen_t length = sizeof a;
    ::getsockname(handle, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
  }
  ~CTestListener() {
    if (peer.joinable()) peer.join();
    ::close(handle);
  }
  int getPort() const { return port; }

  // Accepts one connection (waiting at most 30 s) and runs `script` on it.
  void serve(std::function<void(int)> script) {
    peer = std::thread([this, script] {
      pollfd entry{handle, POLLIN, 0};
      if (::poll(&entry, 1, 30000) != 1) return;
      int client = ::accept(handle, nullptr, nullptr);
      if (client < 0) return;
      script(client);
      ::close(client);
    });
  }
  void join() {
    if (peer.joinable()) peer.join();
  }

private:
  int handle = -1;
  int port = 0;
  std::thread peer;
};

inline void sendAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Everything the peer sends until it half-closes (at most 30 s between pieces).
inline std::string receiveUntilClosed(int fd) {
  std::string out;
  char buffer[4096];
  for (;;) {
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, 30000) != 1) break;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  return out;
}

// Waits for a condition with a deadline, yielding in between.
template <class Condition>
bool waitFor(Condition&& condition, int timeoutMs = 30000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

} // namespace veko::test

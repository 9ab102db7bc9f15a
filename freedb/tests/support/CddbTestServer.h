#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "veko/win32/messages/MessageQueue.h"

namespace freedb::test {

// An HTTP server on 127.0.0.1 that answers each connection with the next
// scripted reply (raw bytes, head included) and records every request.
class CCddbTestServer {
public:
  CCddbTestServer() {
    handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(handle, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(handle, 8);
    socklen_t length = sizeof a;
    ::getsockname(handle, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
    peer = std::thread([this] { run(); });
  }
  ~CCddbTestServer() {
    stop = true;
    peer.join();
    ::close(handle);
  }

  int getPort() const { return port; }
  std::string getURI() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

  // A reply with this status and CDDB text as its body.
  void replyWith(const std::string& body, int status = 200, const std::string& reason = "OK") {
    std::lock_guard<std::mutex> guard(lock);
    replies.push_back("HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: text/plain\r\n" +
                      "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  }
  // A connection that is accepted and then left without an answer.
  void replyNever() {
    std::lock_guard<std::mutex> guard(lock);
    replies.push_back(std::string("\0", 1));
  }

  std::vector<std::string> getRequests() {
    std::lock_guard<std::mutex> guard(lock);
    return requests;
  }

private:
  void run() {
    while (!stop) {
      pollfd entry{handle, POLLIN, 0};
      if (::poll(&entry, 1, 20) != 1) continue;
      int client = ::accept(handle, nullptr, nullptr);
      if (client < 0) continue;
      serve(client);
      ::close(client);
    }
  }

  void serve(int client) {
    std::string in = readRequest(client);
    std::string out;
    {
      std::lock_guard<std::mutex> guard(lock);
      requests.push_back(in);
      if (!replies.empty()) {
        out = replies.front();
        replies.pop_front();
      }
    }
    if (out == std::string("\0", 1)) {
      while (!stop) {
        pollfd entry{client, POLLIN, 0};
        if (::poll(&entry, 1, 20) == 1) {
          char b[256];
          if (::recv(client, b, sizeof b, 0) <= 0) return;
        }
      }
      return;
    }
    size_t done = 0;
    while (done < out.size()) {
      ssize_t n = ::send(client, out.data() + done, out.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  // Head and Content-Length body, at most 5 s.
  std::string readRequest(int client) {
    std::string in;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    size_t need = std::string::npos;
    while (std::chrono::steady_clock::now() < end) {
      if (need == std::string::npos) {
        size_t head = in.find("\r\n\r\n");
        if (head != std::string::npos) {
          size_t at = in.find("content-length: ");
          if (at == std::string::npos) at = in.find("Content-Length: ");
          size_t length = at == std::string::npos ? 0 : std::stoul(in.substr(at + 16));
          need = head + 4 + length;
        }
      }
      if (need != std::string::npos && in.size() >= need) break;
      pollfd entry{client, POLLIN, 0};
      if (::poll(&entry, 1, 50) != 1) continue;
      char b[4096];
      ssize_t n = ::recv(client, b, sizeof b, 0);
      if (n <= 0) break;
      in.append(b, static_cast<size_t>(n));
    }
    return in;
  }

  int handle = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  std::mutex lock;
  std::deque<std::string> replies;
  std::vector<std::string> requests;
  std::thread peer;
};

// What the cover editor's window loop does between two polls: the name
// look-up answers through a message to a window of the polling thread.
inline void dispatchThreadMessages() {
  veko::win32::SMessage message;
  while (veko::win32::messages::peekMessage(message, {}, true)) veko::win32::messages::dispatchMessage(message);
}

// Polls `step` until it answers true or 20 s pass; false on the deadline.
template <class Step>
bool pollUntil(Step&& step) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!step()) {
    dispatchThreadMessages();
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

} // namespace freedb::test

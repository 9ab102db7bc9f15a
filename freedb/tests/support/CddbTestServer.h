#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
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
// scripted reply (raw bytes, head included) and records every request. A
// reply may be held back: sent one byte per pace, or cut off after some
// bytes with the connection kept open until the client leaves.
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

  // The bytes of a reply with this status and CDDB text as its body.
  static std::string replyText(const std::string& body, int status = 200, const std::string& reason = "OK") {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: text/plain\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }
  void replyWith(const std::string& body, int status = 200, const std::string& reason = "OK") {
    std::string bytes = replyText(body, status, reason);
    script({bytes, bytes.size()});
  }
  // A connection that is accepted and then left without an answer.
  void replyNever() { script({std::string(), 0, true}); }
  // The first `sent` bytes of a reply, then nothing more.
  void replyStalled(const std::string& bytes, size_t sent) { script({bytes, sent, true}); }
  // A reply one byte at a time, a byte per `pace`.
  void replyTrickled(const std::string& bytes, std::chrono::milliseconds pace) {
    script({bytes, bytes.size(), false, pace});
  }

  std::vector<std::string> getRequests() {
    std::lock_guard<std::mutex> guard(lock);
    return requests;
  }

private:
  struct SReply {
    std::string bytes;
    size_t sent = 0;
    // Kept open after the bytes sent, until the client leaves.
    bool hold = false;
    std::chrono::milliseconds pace{0};
  };

  void script(SReply reply) {
    std::lock_guard<std::mutex> guard(lock);
    replies.push_back(std::move(reply));
  }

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

  // Waits up to `wait` for the client to leave; true when it has.
  bool clientLeft(int client, std::chrono::milliseconds wait) {
    pollfd entry{client, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(wait.count())) != 1) return false;
    char b[256];
    return ::recv(client, b, sizeof b, MSG_DONTWAIT) <= 0;
  }

  bool sendAll(int client, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
      ssize_t n = ::send(client, data + done, size - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  void serve(int client) {
    std::string in = readRequest(client);
    SReply out;
    {
      std::lock_guard<std::mutex> guard(lock);
      requests.push_back(in);
      if (!replies.empty()) {
        out = replies.front();
        replies.pop_front();
      }
    }
    size_t sent = std::min(out.sent, out.bytes.size());
    if (out.pace.count() > 0) {
      for (size_t i = 0; i < sent && !stop; ++i) {
        if (!sendAll(client, out.bytes.data() + i, 1) || clientLeft(client, out.pace)) return;
      }
    } else if (!sendAll(client, out.bytes.data(), sent)) {
      return;
    }
    if (!out.hold) return;
    while (!stop && !clientLeft(client, std::chrono::milliseconds(20))) {
    }
  }

  // Head and Content-Length body, at most 30 s.
  std::string readRequest(int client) {
    std::string in;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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
  std::deque<SReply> replies;
  std::vector<std::string> requests;
  std::thread peer;
};

// What the cover editor's window loop does between two polls: the name
// look-up answers through a message to a window of the polling thread.
inline void dispatchThreadMessages() {
  veko::win32::SMessage message;
  while (veko::win32::messages::peekMessage(message, {}, true)) veko::win32::messages::dispatchMessage(message);
}

// Polls `step` until it answers true or 30 s pass; false on the deadline.
template <class Step>
bool pollUntil(Step&& step) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!step()) {
    dispatchThreadMessages();
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
}

} // namespace freedb::test

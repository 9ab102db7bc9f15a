/*
 * Serves HTTP responses from a background thread so that a client in the same process has a peer
 * to download from. The base class opens the listening socket and runs a poll and accept loop, and
 * hands each client to serve(), so connections are answered one at a time. The derived class
 * starts the thread when its own fields are ready and joins it before they go away.
 */
#pragma once

// A local HTTP peer for the network benchmarks: 127.0.0.1, ephemeral port,
// each connection gets one response of `size` bytes and is closed.
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// 127.0.0.1 on an ephemeral port: each connection accepted goes to serve()
// on the listener's thread. A derived class calls start() once it is made
// and finish() in its destructor.
class CBenchListener {
public:
  CBenchListener() {
    handle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Zeroed, so the port is 0 and the kernel picks a free one; getsockname below reads back
    // which. Listening begins here too, so a client that connects before the thread runs waits in
    // the backlog.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(handle, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(handle, 16);
    socklen_t length = sizeof a;
    ::getsockname(handle, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
  }
  // The derived destructor has joined the thread by now, so nothing still polls this socket.
  virtual ~CBenchListener() { ::close(handle); }
  CBenchListener(const CBenchListener&) = delete;
  CBenchListener& operator=(const CBenchListener&) = delete;
  int getPort() const { return port; }

  // send may take only part of the data, so it loops until all is gone. MSG_NOSIGNAL turns a
  // client that hung up into a false return instead of a SIGPIPE that would end the process.
  static bool sendAll(int fd, const char* data, size_t length) {
    while (length > 0) {
      ssize_t n = ::send(fd, data, length, MSG_NOSIGNAL);
      if (n <= 0) return false;
      data += n;
      length -= static_cast<size_t>(n);
    }
    return true;
  }

protected:
  // Not called from the base constructor, because the thread could then reach serve() before the
  // derived object exists.
  void start() { worker = std::thread([this] { run(); }); }
  void finish() {
    stop = true;
    if (worker.joinable()) worker.join();
  }
  // Answers one connection and closes it.
  virtual void serve(int client) = 0;

private:
  void run() {
    while (!stop) {
      pollfd entry{handle, POLLIN, 0};
      // The wait is bounded at 100 ms so that an idle thread soon sees stop.
      if (::poll(&entry, 1, 100) != 1) continue;
      int client = ::accept(handle, nullptr, nullptr);
      if (client >= 0) serve(client);
    }
  }

  int handle = -1;
  int port = 0;
  std::atomic<bool> stop{false};
  std::thread worker;
};

class CBenchServer : public CBenchListener {
public:
  CBenchServer(int64_t size, bool chunked) : size(size), chunked(chunked) { start(); }
  ~CBenchServer() override { finish(); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(getPort()) + "/data"; }

private:
  void serve(int client) override {
    std::vector<char> block(1 << 16, 'x');
    char request[4096];
    std::string head;
    // The blank line may arrive split over two reads, so the search covers everything received so
    // far.
    while (head.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = ::recv(client, request, sizeof request, 0);
      if (n <= 0) break;
      head.append(request, static_cast<size_t>(n));
    }
    std::string reply = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    reply += chunked ? "Transfer-Encoding: chunked\r\n\r\n"
                     : "Content-Length: " + std::to_string(size) + "\r\n\r\n";
    sendAll(client, reply.data(), reply.size());
    int64_t left = size;
    while (left > 0) {
      size_t piece = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(block.size())));
      if (chunked) {
        char line[32];
        // The chunk size is in hexadecimal: a full block of 65536 bytes is announced as 10000, a
        // last piece of 34464 as 86a0.
        int n = snprintf(line, sizeof line, "%zx\r\n", piece);
        sendAll(client, line, static_cast<size_t>(n));
      }
      if (!sendAll(client, block.data(), piece)) break;
      if (chunked) sendAll(client, "\r\n", 2);
      left -= static_cast<int64_t>(piece);
    }
    if (chunked) sendAll(client, "0\r\n\r\n", 5);
    ::shutdown(client, SHUT_WR);
    // Waits for the client to close first, since closing with unread input can reset the
    // connection and lose body bytes still on their way. The next client is not accepted until
    // then.
    while (::recv(client, request, sizeof request, 0) > 0) {
    }
    ::close(client);
  }

  int64_t size;
  bool chunked;
};

#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace wxtest {

// A port on 127.0.0.1 that refuses connections: bound here and never
// listened on, so no other program can take it while the test runs.
class ClosedPort {
public:
  ClosedPort() {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
      port = ntohs(address.sin_port);
  }
  ~ClosedPort() {
    if (fd >= 0) ::close(fd);
  }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  int getPort() const { return port; }
  std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(port); }

private:
  int fd = -1;
  int port = 0;
};

} // namespace wxtest

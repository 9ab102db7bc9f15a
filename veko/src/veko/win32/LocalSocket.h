#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace veko {
class String;
}

namespace veko::win32 {

// Local sockets stand in for message-mode named pipes: Unix-domain stream
// sockets in the user's private runtime folder. Every descriptor is made
// close-on-exec, so started programs inherit none.

// Owns one file descriptor.
class CFileHandle {
public:
  CFileHandle() = default;
  explicit CFileHandle(int fd) : fd(fd) {}
  CFileHandle(CFileHandle&& o) noexcept : fd(o.release()) {}
  CFileHandle& operator=(CFileHandle&& o) noexcept;
  CFileHandle(const CFileHandle&) = delete;
  CFileHandle& operator=(const CFileHandle&) = delete;
  ~CFileHandle() { reset(); }

  int get() const { return fd; }
  bool isValid() const { return fd >= 0; }
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
  void reset(int newFd = -1);

private:
  int fd = -1;
};

// Milliseconds of the monotonic clock.
int64_t getMonotonicMillis();

// The socket file of a pipe name; empty when the name makes a path too
// long for a socket address.
std::string getLocalSocketPath(const String& pipeName);

struct SPeerCredentials {
  int64_t pid = -1;
  int64_t uid = -1;
};

bool getPeerCredentials(int fd, SPeerCredentials& out);
// The access rule of every pipe: the running user only, and when the
// caller expects one process (expectedPid > 0), that process only.
bool isAllowedPeer(const SPeerCredentials& peer, int64_t ownUid, int64_t expectedPid);

enum class WaitResult { Ready, Woken, TimedOut, Failed };

// Waits for fd to become readable (or writable), or for wakeFd (-1: none)
// to become readable; -1 waits without limit. Interrupted waits go on
// with the time that is left, counted from startedMs when the caller has
// read the clock already (-1: read here).
WaitResult waitForDescriptor(int fd, bool forWriting, int wakeFd, int32_t timeoutMs, int64_t startedMs = -1);

// A listening socket bound to path. A socket file left by a dead server is
// replaced; one that a live server listens on is not (EADDRINUSE).
CFileHandle listenOnLocalSocket(const std::string& path);
// -1 with errno set when nobody serves the path; a full queue (EAGAIN) is
// retried for up to busyWaitMs.
CFileHandle connectToLocalSocket(const std::string& path, int32_t busyWaitMs);
// A non-blocking accept; invalid when no connection waits.
CFileHandle acceptLocalConnection(int listenFd);

} // namespace veko::win32

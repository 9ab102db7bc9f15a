/*
 * Keeps one socket descriptor non-blocking and does the waiting with poll(), so receive and send
 * return at once. The flag ready latches when poll() first reports anything, which for a new
 * connection means that the connect has ended, well or badly. The first receive or send after that
 * raises a failed connect's error. Callers loop: they try the transfer and, on 0, call waitFor
 * with the time of their last progress.
 */
#include "veko/net/win32/CSocket.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "veko/net/win32/CSocketError.h"

namespace veko::net::win32 {

namespace {

[[noreturn]] void throwLastError() { throw CSocketError(socketErrorFromErrno(errno)); }

} // namespace

int64_t CSocket::nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

CSocket::CSocket(int h) : handle(h) {
  if (handle == InvalidHandle) return;
  int flags = fcntl(handle, F_GETFL, 0);
  if (flags >= 0) fcntl(handle, F_SETFL, flags | O_NONBLOCK);
  if (poll(0) != 0) ready = true;
}

CSocket::~CSocket() { close(); }

int32_t CSocket::poll(int32_t timeoutMs) {
  if (handle == InvalidHandle) return 0;
  pollfd entry{handle, POLLIN | POLLOUT | POLLPRI, 0};
  int n;
  do {
    n = ::poll(&entry, 1, timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) return 0;
  int32_t bits = 0;
  // A hang-up counts as readable, so that a reader goes on to recv and learns of the end there.
  if (entry.revents & (POLLIN | POLLHUP)) bits |= Readable;
  if (entry.revents & POLLOUT) bits |= Writable;
  // An error bit makes the result non-zero, so a refused connect also ends the wait for readiness.
  if (entry.revents & (POLLERR | POLLPRI)) bits |= Exceptional;
  return bits;
}

bool CSocket::isReady() {
  if (!ready && handle != InvalidHandle && poll(0) != 0) ready = true;
  return ready;
}

void CSocket::waitUntilReady() {
  if (ready || handle == InvalidHandle) return;
  if (poll(timeoutMs) != 0) ready = true;
}

// The deadline counts from since, not from this call: with since 1000, a time-out of 30000 and the
// clock at 11000, 20000 ms are left. Recomputing it on each turn keeps signals from stretching the
// wait.
void CSocket::waitFor(int32_t events, int64_t since) {
  if (handle == InvalidHandle) return;
  short wanted = 0;
  // Until the connect has ended, its completion must end the wait too, even for a reader; it shows
  // as POLLOUT.
  if (!isReady()) wanted = POLLIN | POLLOUT;
  if (events & Readable) wanted |= POLLIN;
  if (events & Writable) wanted |= POLLOUT;
  for (;;) {
    int64_t left = since + timeoutMs - nowMs();
    if (left <= 0) throw CSocketError(WSAETIMEDOUT);
    pollfd entry{handle, wanted, 0};
    int n = ::poll(&entry, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throwLastError();
    // poll() reports errors and hang-ups even when not asked for, so this may be a failure; the
    // caller's next transfer raises it.
    if (n > 0) {
      ready = true;
      return;
    }
  }
}

void CSocket::checkConnect() {
  if (connectChecked || !ready) return;
  // Reading SO_ERROR also clears it, so the connect's outcome is fetched and thrown once.
  connectChecked = true;
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0) {
    throw CSocketError(socketErrorFromErrno(error));
  }
}

int32_t CSocket::receive(void* buffer, int32_t size) {
  checkConnect();
  ssize_t n;
  do {
    n = ::recv(handle, buffer, static_cast<size_t>(size), 0);
  } while (n < 0 && errno == EINTR);
  if (n > 0) return static_cast<int32_t>(n);
  // recv returns 0 both for a closed peer and for a request of no bytes; only the former is the
  // end.
  if (n == 0) return size > 0 ? -1 : 0;
  if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
  throwLastError();
}

int32_t CSocket::send(const void* buffer, int32_t size) {
  checkConnect();
  ssize_t n;
  do {
    // No SIGPIPE: a closed peer is reported as an error of this call.
    n = ::send(handle, buffer, static_cast<size_t>(size), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  if (n >= 0) return static_cast<int32_t>(n);
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) return 0;
  throwLastError();
}

void CSocket::shutdownReceive() {
  if (handle != InvalidHandle) ::shutdown(handle, SHUT_RD);
}

void CSocket::sendDisconnect() {
  if (handle != InvalidHandle) ::shutdown(handle, SHUT_WR);
}

void CSocket::close() {
  if (handle == InvalidHandle) return;
  ::close(handle);
  // Forgetting the number makes a second close, such as the destructor's, do nothing; the system
  // may already have given it to another descriptor.
  handle = InvalidHandle;
}

} // namespace veko::net::win32

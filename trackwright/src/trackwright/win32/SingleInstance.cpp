/*
 * Decides whether this process is the first instance and passes a text from later ones to it. A
 * file lock makes the decision; the holder listens on a local socket in a detached thread, and a
 * process that finds the lock taken connects there, sends its text and returns 14. A message is a
 * two-number header, id and length, then the text, answered by one byte. The mutex guards both
 * texts and the lock descriptor, while the count is atomic.
 */
#include "trackwright/app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

#include "veko/win32/LocalSocket.h"
#include "veko/win32/RuntimeFolder.h"

namespace trackwright {

namespace {

using veko::win32::CFileHandle;
using veko::win32::WaitResult;

std::mutex stateMutex;
std::string handOverText;
std::string lastReceived;
std::atomic<int32_t> receivedCount{0};
// Kept for the life of the process, like the Windows mutex handle.
int lockFd = -1;

std::string basePath() {
  return veko::win32::getPrivateRuntimeFolder() + "/" + veko::win32::toFileNameComponent(SingleInstanceName);
}

// The deadline is a point in time, not a span, so a slow peer cannot extend it by taking a few
// bytes at a time. With size 0 it succeeds at once.
bool sendAll(int fd, const void* data, size_t size, int64_t deadline) {
  auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    int32_t left = static_cast<int32_t>(deadline - veko::win32::getMonotonicMillis());
    if (left <= 0 || veko::win32::waitForDescriptor(fd, true, -1, left) != WaitResult::Ready) return false;
    // MSG_NOSIGNAL turns a closed peer into an error return; a SIGPIPE would by default end the
    // process.
    ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool receiveAll(int fd, void* data, size_t size, int64_t deadline) {
  auto* bytes = static_cast<uint8_t*>(data);
  while (size > 0) {
    int32_t left = static_cast<int32_t>(deadline - veko::win32::getMonotonicMillis());
    if (left <= 0 || veko::win32::waitForDescriptor(fd, false, -1, left) != WaitResult::Ready) return false;
    ssize_t n = ::recv(fd, bytes, size, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // 0 means the peer closed the connection before all the bytes came, which counts as failure.
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void serveOne(int fd) {
  veko::win32::SPeerCredentials peer;
  if (!veko::win32::getPeerCredentials(fd, peer) || !veko::win32::isAllowedPeer(peer, ::getuid(), 0)) return;
  // One deadline covers header, text and answer, because a stalled sender holds up the single
  // receiver thread.
  int64_t deadline = veko::win32::getMonotonicMillis() + HandOverTimeoutMs;
  int32_t head[2] = {0, 0};
  if (!receiveAll(fd, head, sizeof head, deadline) || head[0] != HandOverMessageId) return;
  // Read as unsigned, a negative length becomes huge (-1 gives 4294967295), so the one upper limit
  // also covers it.
  uint32_t length = static_cast<uint32_t>(head[1]);
  if (length > MaxHandOverBytes) return;
  std::string text(length, '\0');
  if (length > 0 && !receiveAll(fd, text.data(), length, deadline)) return;
  {
    std::lock_guard<std::mutex> guard(stateMutex);
    lastReceived = text;
  }
  // Raised after the text is stored and before the answer is sent: whoever sees the new count
  // finds the text in place, and an answered sender knows it was counted.
  receivedCount.fetch_add(1);
  uint8_t done = 1;
  sendAll(fd, &done, 1, deadline);
}

// Lives as long as the process: the first instance takes hand-overs until it ends.
void receiverLoop(int listenFd) {
  for (;;) {
    if (veko::win32::waitForDescriptor(listenFd, false, -1, 1000) != WaitResult::Ready) continue;
    CFileHandle connection = veko::win32::acceptLocalConnection(listenFd);
    if (connection.isValid()) serveOne(connection.get());
  }
}

// Returns 14 on every path, so the result does not tell whether the text arrived.
int32_t sendHandOver(const std::string& path) {
  CFileHandle connection = veko::win32::connectToLocalSocket(path, HandOverTimeoutMs);
  if (!connection.isValid()) return 14;
  veko::win32::SPeerCredentials peer;
  if (!veko::win32::getPeerCredentials(connection.get(), peer) ||
      !veko::win32::isAllowedPeer(peer, ::getuid(), 0))
    return 14;
  std::string text;
  {
    // Copied out so that the mutex is not held during the socket traffic.
    std::lock_guard<std::mutex> guard(stateMutex);
    text = handOverText;
  }
  // The receiver drops a message over the limit whole, so a long text is cut to fit.
  if (text.size() > MaxHandOverBytes) text.resize(MaxHandOverBytes);
  int64_t deadline = veko::win32::getMonotonicMillis() + HandOverTimeoutMs;
  int32_t head[2] = {HandOverMessageId, static_cast<int32_t>(text.size())};
  if (sendAll(connection.get(), head, sizeof head, deadline) && sendAll(connection.get(), text.data(), text.size(), deadline)) {
    // Like SendMessageW, wait until the receiver has taken it (bounded).
    uint8_t done = 0;
    receiveAll(connection.get(), &done, 1, deadline);
  }
  return 14;
}

} // namespace

int32_t claimSingleInstance() {
  std::string base = basePath();
  {
    std::lock_guard<std::mutex> guard(stateMutex);
    // flock belongs to the open file, so opening and locking again would collide with this
    // process's own lock and make it look like a second instance.
    if (lockFd >= 0) return 0;
    int fd = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Without a lock file the process counts as first, but takes no hand-overs.
    if (fd < 0) return 0;
    // The kernel drops the lock when the process ends, however it ends, so a leftover lock file
    // does not block the next start.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lockFd = fd;
      CFileHandle listener = veko::win32::listenOnLocalSocket(base + ".sock");
      if (listener.isValid()) {
        // The thread outlives this scope, so the handle must give up the descriptor.
        int fd = listener.release();
        // A lambda keeps the thread state type hidden with the rest of the library.
        std::thread([fd] { receiverLoop(fd); }).detach();
      }
      return 0;
    }
    ::close(fd);
  }
  // Called after the guard's scope has ended, because sendHandOver locks the same mutex, which is
  // not recursive.
  return sendHandOver(base + ".sock");
}

void setHandOverText(const std::string& text) {
  std::lock_guard<std::mutex> guard(stateMutex);
  handOverText = text;
}

int32_t getHandOverCount() { return receivedCount.load(); }

std::string getLastHandOverText() {
  std::lock_guard<std::mutex> guard(stateMutex);
  return lastReceived;
}

} // namespace trackwright

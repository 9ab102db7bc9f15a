#include "veko/streams/StreamCount.h"
#include "veko/win32/CPipeClient.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include "veko/errors/CException.h"
#include "veko/threads/IThread.h"
#include "veko/win32/SystemError.h"

namespace veko::win32 {

namespace {

// The thread id that asks cancelBlockingRead to abort every reader.
constexpr uint64_t AnyThread = ~uint64_t{0};
// How long a blocking receive sleeps between looks at a cancel.
constexpr int32_t CancelCheckMs = 100;
// ERROR_TIMEOUT: a read or write that ran out of time.
constexpr uint32_t TimeoutCode = 1460;

[[noreturn]] void throwPipeError(const char* message) { throw CException(String::fromLatin1(message), String()); }

[[noreturn]] void throwPipeReadError(uint32_t code) {
  throw CException(String::fromLatin1("Error read data from pipe: ") + getSystemErrorText(code), String());
}

uint64_t currentThreadId() { return static_cast<uint64_t>(::gettid()); }

int32_t timeLeft(int64_t deadline) {
  if (deadline < 0) return -1;
  return static_cast<int32_t>(std::max<int64_t>(0, deadline - getMonotonicMillis()));
}

} // namespace

CPipeClient::CPipeClient(const String& n)
    : wakeEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), name(n), inStream(makeP<CInStream>(this)),
      outStream(makeP<COutStream>(this)) {}

CPipeClient::CPipeClient(CFileHandle connected, const SPeerCredentials& peer)
    : socket(makeP<CSocket>(std::move(connected))), wakeEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      inStream(makeP<CInStream>(this)), outStream(makeP<COutStream>(this)), peerPid(peer.pid) {}

CPipeClient::~CPipeClient() { attachedObject = nullptr; }

P<CPipeClient::CSocket> CPipeClient::currentSocket() {
  std::lock_guard<std::mutex> guard(stateLock);
  return socket;
}

bool CPipeClient::connect() {
  if (currentSocket()) return true;
  std::string path = getLocalSocketPath(name);
  CFileHandle fd = connectToLocalSocket(path, 1000);
  if (!fd.isValid()) return false;
  SPeerCredentials peer;
  int64_t pid = getPeerCredentials(fd.get(), peer) ? peer.pid : -1;
  // A connect of another thread that came first stands; this one goes.
  P<CSocket> connected = makeP<CSocket>(std::move(fd));
  std::lock_guard<std::mutex> guard(stateLock);
  if (socket) return true;
  peerPid = pid;
  socket = connected;
  peerGone = false;
  return true;
}

bool CPipeClient::close() {
  closeConnection(false);
  return true;
}

void CPipeClient::closeAfterPeerLeft() { closeConnection(true); }

void CPipeClient::closeConnection(bool peerLeft) {
  P<CSocket> closing;
  {
    std::lock_guard<std::mutex> guard(stateLock);
    closing = std::move(socket);
    peerGone = peerLeft;
  }
  // The shutdown wakes a reader of another thread; the descriptor goes with
  // the last share.
  if (closing) ::shutdown(closing->get(), SHUT_RDWR);
}

void CPipeClient::markDisconnected(const P<CSocket>& s) {
  std::lock_guard<std::mutex> guard(stateLock);
  if (socket != s) return;
  socket = nullptr;
  peerGone = true;
}

P<CPipeClient::CSocket> CPipeClient::socketForEndingRead() {
  {
    std::lock_guard<std::mutex> guard(stateLock);
    // Another thread's connection check may have seen the peer go first.
    if (socket || peerGone) return socket;
  }
  throwPipeError("Invalid pipe handle");
}

P<CPipeClient::CSocket> CPipeClient::requireHandle() {
  P<CSocket> s = currentSocket();
  if (!s) throwPipeError("Invalid pipe handle");
  return s;
}

bool CPipeClient::isConnected() {
  P<CSocket> s = currentSocket();
  if (!s) return false;
  char byte;
  ssize_t n = ::recv(s->get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  if (n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR))) return true;
  // The peer has closed (or the connection broke): nothing can come any more.
  markDisconnected(s);
  return false;
}

bool CPipeClient::hasPeerClosed() {
  P<CSocket> s = currentSocket();
  if (!s) return true;
  pollfd entry{s->get(), POLLRDHUP, 0};
  int n = ::poll(&entry, 1, 0);
  return n > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

WaitResult CPipeClient::waitForSocket(const CSocket& s, bool forWriting, int32_t timeoutMs) {
  // The first wait takes the time-out as it is; only a wake-up meant for
  // another thread needs the time that is left.
  int64_t deadline = -1;
  int64_t started = timeoutMs < 0 ? 0 : getMonotonicMillis();
  for (bool first = true;; first = false) {
    uint64_t target = abortThreadId.load();
    // The thread's own id is asked only while a cancel waits: it costs a system call.
    if (!forWriting && target != 0 && (target == AnyThread || target == currentThreadId()) &&
        abortThreadId.compare_exchange_strong(target, 0))
      return WaitResult::Woken;
    if (!first && timeoutMs >= 0 && deadline < 0) deadline = started + timeoutMs;
    // The first wait starts from the clock read above.
    WaitResult r = waitForDescriptor(s.get(), forWriting, forWriting ? -1 : wakeEvent.get(),
                                     first ? timeoutMs : timeLeft(deadline), first && timeoutMs >= 0 ? started : -1);
    if (r != WaitResult::Woken) return r;
    eventfd_t value;
    ::eventfd_read(wakeEvent.get(), &value);
  }
}

void CPipeClient::write(const void* buffer, uint32_t count) {
  P<CSocket> s = requireHandle();
  const auto* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  int32_t timeout = ioTimeout;
  int64_t deadline = timeout < 0 ? -1 : getMonotonicMillis() + timeout;
  while (done < count) {
    // MSG_NOSIGNAL: a peer that has gone is an error here, not a SIGPIPE.
    ssize_t n = ::send(s->get(), bytes + done, count - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<size_t>(n);
      // The socket took what it holds: the rest waits for room inside one
      // send, not in a send per piece the reader frees.
      if (done < count && !sendWaiting(*s, bytes + done, count - done, deadline, done))
        throwPipeError("Error write data to pipe");
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && sendWaiting(*s, bytes + done, count - done, deadline, done)) continue;
    throwPipeError("Error write data to pipe");
  }
}

void CPipeClient::writeJoined(const void* head, uint32_t headCount, const void* body, uint32_t bodyCount) {
  P<CSocket> s = requireHandle();
  iovec parts[2] = {{const_cast<void*>(head), headCount}, {const_cast<void*>(body), bodyCount}};
  msghdr message{};
  message.msg_iov = parts;
  message.msg_iovlen = 2;
  ssize_t n;
  do {
    n = ::sendmsg(s->get(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && errno != EAGAIN) throwPipeError("Error write data to pipe");
  // What the socket did not take goes as plain writes.
  auto sent = static_cast<size_t>(std::max<ssize_t>(n, 0));
  if (sent < headCount) {
    write(static_cast<const char*>(head) + sent, headCount - static_cast<uint32_t>(sent));
    sent = headCount;
  }
  auto bodySent = static_cast<uint32_t>(sent - headCount);
  if (bodySent < bodyCount) write(static_cast<const char*>(body) + bodySent, bodyCount - bodySent);
}

// The socket is full: a send that blocks for at most a slice waits for
// room and writes in one system call, where a poll and a send per piece
// would cost a wake-up each. False at the deadline or on an error.
bool CPipeClient::sendWaiting(CSocket& s, const char* bytes, size_t count, int64_t deadline, size_t& done) {
  if (!s.sendSliceSet.exchange(true)) {
    timeval bound{CancelCheckMs / 1000, (CancelCheckMs % 1000) * 1000};
    ::setsockopt(s.get(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
  }
  for (;;) {
    ssize_t n = ::send(s.get(), bytes, count, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      return true;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
    if (deadline >= 0 && timeLeft(deadline) <= 0) return false;
  }
}

bool CPipeClient::writeByte(uint8_t value) {
  P<CSocket> s = requireHandle();
  for (;;) {
    ssize_t n = ::send(s->get(), &value, 1, MSG_NOSIGNAL);
    // EAGAIN: a send slice of a large write has been set on the socket.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return n == 1;
  }
}

int32_t CPipeClient::readFully(void* buffer, int32_t count) {
  if (count <= 0) return 0;
  P<CSocket> s = requireHandle();
  char probe;
  ssize_t peeked = ::recv(s->get(), &probe, 1, MSG_PEEK | MSG_DONTWAIT);
  if (peeked == 0 || (peeked < 0 && errno != EAGAIN && errno != EINTR)) throwPipeError("Invalid pipe handle");
  auto* bytes = static_cast<char*>(buffer);
  int32_t done = 0;
  int32_t timeout = ioTimeout;
  int64_t deadline = timeout < 0 ? -1 : getMonotonicMillis() + timeout;
  while (done < count) {
    ssize_t n = ::recv(s->get(), bytes + done, static_cast<size_t>(count - done), MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<int32_t>(n);
      continue;
    }
    if (n == 0 || errno == ECONNRESET || errno == EPIPE) throw CFinishedError(String::fromLatin1("Pipe was closed"));
    if (errno == EINTR) continue;
    if (errno != EAGAIN) throwPipeReadError(errorFromErrno(errno));
    switch (waitForSocket(*s, false, timeLeft(deadline))) {
    case WaitResult::Ready: break;
    case WaitResult::Woken: throw CAbortedError(String::fromLatin1("Read was aborted"));
    case WaitResult::TimedOut: throwPipeReadError(TimeoutCode);
    case WaitResult::Failed: throwPipeReadError(errorFromErrno(errno));
    }
  }
  return done;
}

int32_t CPipeClient::readAvailable(void* buffer, int32_t count) {
  P<CSocket> s = socketForEndingRead();
  if (!s || count <= 0) return 0;
  // One receive takes what has arrived: no size query before it. The end of
  // the connection reads as nothing, as an empty pipe does.
  for (;;) {
    ssize_t n = ::recv(s->get(), buffer, static_cast<size_t>(count), MSG_DONTWAIT);
    if (n >= 0) return static_cast<int32_t>(n);
    if (errno == EINTR) continue;
    return 0;
  }
}

void CPipeClient::setReceiveSlice(CSocket& s, int32_t ms) {
  if (s.receiveSlice.exchange(ms) == ms) return;
  timeval bound{ms / 1000, (ms % 1000) * 1000};
  ::setsockopt(s.get(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
}

void CPipeClient::takeCancel() {
  uint64_t target = abortThreadId.load();
  if (target != 0 && (target == AnyThread || target == currentThreadId()) &&
      abortThreadId.compare_exchange_strong(target, 0))
    throw CAbortedError(String::fromLatin1("Read was aborted"));
}

int32_t CPipeClient::readWhenReady(void* buffer, int32_t count, int32_t timeoutMs) {
  return receiveWhenReady(buffer, count, timeoutMs, 0);
}

int32_t CPipeClient::readAllWhenReady(void* buffer, int32_t count, int32_t timeoutMs) {
  // MSG_WAITALL: a receive returns early only at its slice's end, a signal
  // or the peer's close; the rest is waited for until the time is up.
  auto* at = static_cast<char*>(buffer);
  const int64_t deadline = timeoutMs < 0 ? -1 : getMonotonicMillis() + timeoutMs;
  int32_t total = 0;
  while (total < count) {
    const int32_t left = timeLeft(deadline);
    if (total > 0 && left == 0) break;
    const int32_t n = receiveWhenReady(at + total, count - total, total == 0 ? timeoutMs : left, MSG_WAITALL);
    if (n < 0) return total > 0 ? total : -1;
    if (n == 0) break;
    total += n;
  }
  return total;
}

int32_t CPipeClient::receiveWhenReady(void* buffer, int32_t count, int32_t timeoutMs, int waitFlags) {
  P<CSocket> s = socketForEndingRead();
  if (!s || count <= 0) return 0;
  // A receive that blocks (bounded by the socket's receive time-out) waits
  // and reads in one system call; no poll when bytes come in time.
  // The clock is read only once a first slice has passed in vain.
  int32_t left = timeoutMs < 0 ? -1 : timeoutMs;
  bool deadlineKnown = false;
  int64_t deadline = -1;
  for (;;) {
    takeCancel();
    int flags = 0;
    int32_t slice = 0;
    if (left == 0) {
      flags = MSG_DONTWAIT;
    } else {
      slice = left < 0 || left > CancelCheckMs ? CancelCheckMs : left;
      setReceiveSlice(*s, slice);
      flags = waitFlags;
    }
    ssize_t n = ::recv(s->get(), buffer, static_cast<size_t>(count), flags);
    if (n >= 0) return static_cast<int32_t>(n);
    int error = errno;
    // A broken connection reads as a closed one.
    if (error != EINTR && error != EAGAIN && error != EWOULDBLOCK) return 0;
    if (left == 0 && error != EINTR) return -1;
    if (timeoutMs < 0) continue;
    if (!deadlineKnown) {
      // A slice that timed out has used its time; an interrupted one is not counted.
      deadline = getMonotonicMillis() + (timeoutMs - (error == EINTR ? 0 : slice));
      deadlineKnown = true;
    }
    left = timeLeft(deadline);
  }
}

uint32_t CPipeClient::getAvailableBytes() {
  P<CSocket> s = requireHandle();
  int n = 0;
  if (::ioctl(s->get(), FIONREAD, &n) != 0 || n < 0) return 0;
  return static_cast<uint32_t>(n);
}

P<IInStream> CPipeClient::getInStream() { return isConnected() ? P<IInStream>(inStream) : nullptr; }
P<IOutStream> CPipeClient::getOutStream() { return isConnected() ? P<IOutStream>(outStream) : nullptr; }
P<IBase> CPipeClient::getAttachedObject() {
  std::lock_guard<std::mutex> guard(stateLock);
  return attachedObject;
}

void CPipeClient::setAttachedObject(IBase* object) {
  P<IBase> previous;
  std::lock_guard<std::mutex> guard(stateLock);
  // The one it replaces goes after the lock.
  previous = std::move(attachedObject);
  attachedObject = object;
}
void CPipeClient::setIoTimeout(int32_t timeoutMs) { ioTimeout = timeoutMs; }
int64_t CPipeClient::getPeerProcessId() { return peerPid; }

bool CPipeClient::waitForData(int32_t timeoutMs) {
  P<CSocket> s = currentSocket();
  if (!s) return true;
  switch (waitForSocket(*s, false, timeoutMs)) {
  case WaitResult::Ready: return true;
  case WaitResult::Woken: throw CAbortedError(String::fromLatin1("Read was aborted"));
  case WaitResult::Failed: throwPipeReadError(errorFromErrno(errno));
  case WaitResult::TimedOut: break;
  }
  return false;
}

void CPipeClient::cancelBlockingRead(IThread* thread) {
  abortThreadId = thread ? thread->getThreadId() : AnyThread;
  ::eventfd_write(wakeEvent.get(), 1);
}

bool CPipeClient::CInStream::isClosed() { return !client->isConnected(); }
void CPipeClient::CInStream::close() { client->close(); }
int32_t CPipeClient::CInStream::readFully(void* buffer, int32_t count) {
  checkStreamCount(count, "CPipeClient::CInStream::readFully");
  return client->readFully(buffer, count);
}

int32_t CPipeClient::CInStream::read(void* buffer, int32_t count) {
  checkStreamCount(count, "CPipeClient::CInStream::read");
  return client->readAvailable(buffer, count);
}

int32_t CPipeClient::CInStream::readSome(void* buffer, int32_t count) { return read(buffer, count); }
void CPipeClient::CInStream::cancelBlockingRead(IThread* thread) { client->cancelBlockingRead(thread); }
uint32_t CPipeClient::CInStream::getAvailableBytes() { return client->getAvailableBytes(); }
bool CPipeClient::CInStream::waitForData(int32_t timeoutMs) { return client->waitForData(timeoutMs); }
int32_t CPipeClient::CInStream::getIoTimeout() { return client->ioTimeout; }
int32_t CPipeClient::CInStream::readWhenReady(void* buffer, int32_t count, int32_t timeoutMs) {
  checkStreamCount(count, "CPipeClient::CInStream::readWhenReady");
  return client->readWhenReady(buffer, count, timeoutMs);
}
int32_t CPipeClient::CInStream::readAllWhenReady(void* buffer, int32_t count, int32_t timeoutMs) {
  checkStreamCount(count, "CPipeClient::CInStream::readAllWhenReady");
  return client->readAllWhenReady(buffer, count, timeoutMs);
}

bool CPipeClient::COutStream::isClosed() { return !client->isConnected(); }
void CPipeClient::COutStream::close() { client->close(); }
void CPipeClient::COutStream::write(const void* buffer, int32_t count) {
  checkStreamCount(count, "CPipeClient::COutStream::write");
  client->write(buffer, static_cast<uint32_t>(std::max(count, 0)));
}
void CPipeClient::COutStream::writeJoined(const void* head, int32_t headCount, const void* body, int32_t bodyCount) {
  checkStreamCount(headCount, "CPipeClient::COutStream::writeJoined");
  checkStreamCount(bodyCount, "CPipeClient::COutStream::writeJoined");
  client->writeJoined(head, static_cast<uint32_t>(std::max(headCount, 0)), body,
                      static_cast<uint32_t>(std::max(bodyCount, 0)));
}
int32_t CPipeClient::COutStream::writeSome(const void* buffer, int32_t count) {
  checkStreamCount(count, "CPipeClient::COutStream::writeSome");
  write(buffer, count);
  return count;
}

} // namespace veko::win32

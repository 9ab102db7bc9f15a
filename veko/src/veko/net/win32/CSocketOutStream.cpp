/*
 * Sends bytes straight to a socket without a buffer of its own. writeSome hands over what the
 * socket takes at once, and write repeats it, waiting for room, until everything is handed over. A
 * null socket marks the stream as closed.
 */
#include "veko/net/win32/CSocketOutStream.h"

#include "veko/errors/CException.h"
#include "veko/net/win32/SocketStreamCount.h"

namespace veko::net::win32 {

CSocketOutStream::CSocketOutStream(CSocket* s, bool shutdown, bool closeSocket)
    : socket(s), shutdownOnClose(shutdown), closeSocketOnClose(closeSocket) {}

// Skips onClosed, since a virtual call from here would not reach the derived class.
CSocketOutStream::~CSocketOutStream() { closeSocketSide(); }

int64_t CSocketOutStream::getPosition() { return position; }
int64_t CSocketOutStream::getSize() { return -1; }
bool CSocketOutStream::isClosed() { return !socket; }
P<IURI> CSocketOutStream::getURI() { return nullptr; }

void CSocketOutStream::closeSocketSide() {
  if (!socket) return;
  // The half-close must come before a full close, which invalidates the handle.
  if (shutdownOnClose) socket->sendDisconnect();
  if (closeSocketOnClose) socket->close();
  socket = nullptr;
}

void CSocketOutStream::close() {
  if (!socket) return;
  closeSocketSide();
  onClosed();
}

// Returns 0 when closed, still connecting or out of room; failures are thrown by send, so position
// never moves backwards.
int32_t CSocketOutStream::writeSome(const void* buffer, int32_t count) {
  checkSocketStreamCount(count, "writeSome");
  if (!socket || count == 0 || !socket->isReady()) return 0;
  int32_t n = socket->send(buffer, count);
  position += n;
  return n;
}

void CSocketOutStream::write(const void* buffer, int32_t count) {
  checkSocketStreamCount(count, "write");
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  int32_t done = 0;
  int64_t since = CSocket::nowMs();
  while (done < count) {
    if (!socket) throw CStreamClosedError();
    int32_t n = writeSome(bytes + done, count - done);
    if (n > 0) {
      done += n;
      // Each accepted part restarts the time-out, so a long write may take longer than the
      // time-out as long as it moves on.
      since = CSocket::nowMs();
      continue;
    }
    socket->waitFor(CSocket::Writable, since);
  }
}

void CSocketOutStream::flush() {
  throw CMethodNotImplementedError(String::fromLiteral("flush"), this, &typeid(*this));
}

} // namespace veko::net::win32

/*
 * Reads bytes from a socket on top of one primitive, readSome, which takes what is there and never
 * waits. readFully and read loop over it and wait between attempts; the skip methods read into a
 * scratch buffer and throw the bytes away. A null socket marks the stream as closed, and
 * endOfStream is set once the peer has finished sending.
 */
#include "veko/net/win32/CSocketInStream.h"

#include <algorithm>

#include "veko/errors/CException.h"
#include "veko/net/win32/SocketStreamCount.h"

namespace veko::net::win32 {

namespace {

constexpr int32_t SkipBufferSize = 1024;

} // namespace

CSocketInStream::CSocketInStream(CSocket* s, bool shutdown, bool closeSocket)
    : socket(s), shutdownOnClose(shutdown), closeSocketOnClose(closeSocket) {}

// Does not go through close(): in a base destructor the virtual onClosed would no longer reach the
// derived class.
CSocketInStream::~CSocketInStream() { closeSocketSide(); }

int64_t CSocketInStream::getPosition() { return position; }
int64_t CSocketInStream::getSize() { return -1; }
bool CSocketInStream::isClosed() { return !socket; }
P<IURI> CSocketInStream::getURI() { return nullptr; }
bool CSocketInStream::isEOF() { return endOfStream; }

void CSocketInStream::closeSocketSide() {
  if (!socket) return;
  // The shutdown needs a valid handle, so it comes before the close.
  if (shutdownOnClose) socket->shutdownReceive();
  if (closeSocketOnClose) socket->close();
  socket = nullptr;
  skipBuffer.reset();
}

void CSocketInStream::close() {
  if (!socket) return;
  closeSocketSide();
  // Runs last, when isClosed() is already true; the owner may drop its reference to this stream
  // here.
  onClosed();
}

// A result of 0 has several causes: closed, not connected yet, nothing there or the end. Only
// isEOF() tells the end apart.
int32_t CSocketInStream::readSome(void* buffer, int32_t count) {
  checkSocketStreamCount(count, "readSome");
  if (!socket || count == 0 || !socket->isReady()) return 0;
  int32_t n = socket->receive(buffer, count);
  if (n < 0) {
    endOfStream = true;
    return 0;
  }
  position += n;
  return n;
}

int32_t CSocketInStream::readFully(void* buffer, int32_t count) {
  checkSocketStreamCount(count, "readFully");
  auto* bytes = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  int64_t since = CSocket::nowMs();
  while (done < count) {
    if (!socket) throw CStreamClosedError();
    int32_t n = readSome(bytes + done, count - done);
    if (n > 0) {
      done += n;
      // Progress restarts the clock, so the time-out limits silence and not the whole read: with
      // 30000 ms, a peer that sends a byte every 20 seconds never times out.
      since = CSocket::nowMs();
      continue;
    }
    if (endOfStream) throw CEndOfStreamError();
    socket->waitFor(CSocket::Readable, since);
  }
  return count;
}

// Unlike readFully, this returns the bytes it has when the peer ends or the stream is closed; a
// time-out still throws.
int32_t CSocketInStream::read(void* buffer, int32_t count) {
  checkSocketStreamCount(count, "read");
  if (count < 1) return 0;
  auto* bytes = static_cast<uint8_t*>(buffer);
  int32_t done = 0;
  int64_t since = CSocket::nowMs();
  while (done < count && !endOfStream && socket) {
    int32_t n = readSome(bytes + done, count - done);
    if (n > 0) {
      done += n;
      since = CSocket::nowMs();
      continue;
    }
    if (!endOfStream) socket->waitFor(CSocket::Readable, since);
  }
  return done;
}

// Reads in chunks of at most SkipBufferSize: 2500 bytes go as 1024, 1024 and 452. With stopShort a
// chunk below its wanted size ends the loop; for skipSome this is what keeps it from spinning when
// no data is there.
template <class Read>
int32_t CSocketInStream::skipWith(int32_t count, bool stopShort, Read&& readChunk) {
  if (!skipBuffer) skipBuffer.reset(new uint8_t[SkipBufferSize]);
  int32_t done = 0;
  while (done < count) {
    int32_t want = std::min(SkipBufferSize, count - done);
    int32_t n = readChunk(skipBuffer.get(), want);
    done += n;
    if (stopShort && n < want) break;
  }
  return done;
}

int32_t CSocketInStream::skipFully(int32_t count) {
  checkSocketStreamCount(count, "skipFully");
  // No short stop is needed, as readFully delivers the whole chunk or throws.
  return skipWith(count, false, [this](void* b, int32_t n) { return readFully(b, n); });
}

int32_t CSocketInStream::skip(int32_t count) {
  checkSocketStreamCount(count, "skip");
  return skipWith(count, true, [this](void* b, int32_t n) { return read(b, n); });
}

int32_t CSocketInStream::skipSome(int32_t count) {
  checkSocketStreamCount(count, "skipSome");
  return skipWith(count, true, [this](void* b, int32_t n) { return readSome(b, n); });
}

} // namespace veko::net::win32

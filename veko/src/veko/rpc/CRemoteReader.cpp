#include "veko/rpc/CRemoteReader.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"

namespace veko {

namespace {

constexpr size_t BufferSize = 65536;
// How often a waiting call looks whether the peer process has ended.
constexpr int32_t PeerCheckMs = 100;

int64_t nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

CRemoteReader::CRemoteReader(IInStream* s) : source(s), pipe(castTo<IPipeInStream>(s)), buffer(BufferSize) {}

uint32_t CRemoteReader::getAvailableBytes() {
  uint32_t buffered = static_cast<uint32_t>(end - start);
  return buffered + (pipe ? pipe->getAvailableBytes() : 0);
}

bool CRemoteReader::waitForData(int32_t timeoutMs) {
  if (end > start) return true;
  return pipe ? pipe->waitForData(timeoutMs) : true;
}

void CRemoteReader::beginDeadline(int32_t timeoutMs, IProcess* p, const CRemoteProc* c) {
  deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
  deadlineSpan = timeoutMs;
  waitFirst = true;
  peer = p;
  call = c;
}

void CRemoteReader::endDeadline() {
  deadline = -1;
  waitFirst = false;
  peer = nullptr;
  call = nullptr;
}

bool CRemoteReader::isClosed() { return end == start && source->isClosed(); }
void CRemoteReader::close() { source->close(); }
P<IURI> CRemoteReader::getURI() { return source->getURI(); }
bool CRemoteReader::isEOF() { return end == start && source->isEOF(); }

int32_t CRemoteReader::takeBuffered(void* target, int32_t count) {
  auto n = static_cast<int32_t>(std::min<size_t>(end - start, static_cast<size_t>(std::max(count, 0))));
  if (n > 0) {
    std::memcpy(target, buffer.data() + start, static_cast<size_t>(n));
    start += static_cast<size_t>(n);
    if (start == end) start = end = 0;
  }
  return n;
}

bool CRemoteReader::takeIfNext(const void* bytes, size_t count) {
  if (!pipe) return false;
  if (end == start) {
    end = static_cast<size_t>(receive(buffer.data(), static_cast<int32_t>(buffer.size())));
    start = 0;
  }
  if (end - start < count || std::memcmp(buffer.data() + start, bytes, count) != 0) return false;
  start += count;
  if (start == end) start = end = 0;
  return true;
}

uint32_t CRemoteReader::fetchAvailable() {
  if (end > start || !pipe) return static_cast<uint32_t>(end - start);
  end = static_cast<size_t>(readPipe(buffer.data(), static_cast<int32_t>(buffer.size())));
  start = 0;
  return static_cast<uint32_t>(end);
}

int32_t CRemoteReader::readPipe(void* target, int32_t count, int32_t waitMs, bool whole) {
  try {
    if (waitMs == NoWait) return pipe->read(target, count);
    return whole ? pipe->readAllWhenReady(target, count, waitMs) : pipe->readWhenReady(target, count, waitMs);
  } catch (const CAbortedError&) {
    throw;
  } catch (const CException&) {
    // A pipe closed on this side refuses the read.
    if (pipe->isClosed()) throw CFinishedError(String::fromLatin1("Pipe was closed"));
    throw;
  }
}

int32_t CRemoteReader::receive(void* target, int32_t count, bool blockingWait, bool whole) {
  // Without a call's deadline each wait takes the pipe's I/O time-out: a
  // peer that stops in the middle of a message must not hold the end point.
  int64_t until = deadline;
  if (until < 0) {
    int32_t ioTimeout = pipe->getIoTimeout();
    if (ioTimeout >= 0) until = nowMs() + ioTimeout;
  }
  // A reply is hardly ever there the moment its call went out: its first
  // read waits and reads in one instead of asking in vain. Other reads
  // take what has come and wait only when nothing has.
  bool waitAndRead = waitFirst || blockingWait;
  // The deadline was set just now, as the call went out: the first wait
  // takes the whole time-out without a clock read.
  bool fresh = waitFirst && deadline >= 0 && deadlineSpan > 0;
  waitFirst = false;
  bool ready = false;
  for (;;) {
    if (!waitAndRead) {
      int32_t n = readPipe(target, count);
      if (n > 0) return n;
      // Woken with nothing to read: the peer has gone, or another reader
      // of the pipe was quicker.
      if (ready && pipe->isClosed()) throw CFinishedError(String::fromLatin1("Pipe was closed"));
    }
    int32_t wait = -1;
    if (fresh) {
      fresh = false;
      wait = deadlineSpan;
    } else if (until >= 0) {
      int64_t left = until - nowMs();
      if (left <= 0) {
        // What came at the last moment still counts.
        if (waitAndRead) {
          int32_t n = readPipe(target, count, 0, whole);
          if (n > 0) return n;
        }
        if (deadline >= 0) throw CRemoteException(String::fromLatin1("Remote call timed out: ") + callName(), String());
        throw CRemoteException(String::fromLatin1("Remote peer sent no data within the pipe's time-out"), String());
      }
      wait = static_cast<int32_t>(left);
    }
    if (peer && (wait < 0 || wait > PeerCheckMs)) wait = PeerCheckMs;
    if (waitAndRead) {
      int32_t n = readPipe(target, count, wait, whole);
      if (n > 0) return n;
      if (n == 0 && pipe->isClosed()) throw CFinishedError(String::fromLatin1("Pipe was closed"));
    } else {
      ready = pipe->waitForData(wait);
      if (ready) continue;
    }
    if (peer && peer->hasExited())
      throw CRemoteException(String::fromLatin1("Remote process ended during call: ") + callName(), String());
  }
}

int32_t CRemoteReader::readFully(void* target, int32_t count) {
  if (count <= 0) return 0;
  auto* bytes = static_cast<uint8_t*>(target);
  int32_t done = takeBuffered(bytes, count);
  if (done == count) return count;
  if (!pipe) return done + source->readFully(bytes + done, count - done);
  while (done < count) {
    int32_t want = count - done;
    if (static_cast<size_t>(want) >= buffer.size()) {
      // Large values go straight to their place, each piece waited for in
      // the receive: the sender fills the socket many times over.
      done += receive(bytes + done, want, true, true);
    } else {
      end = static_cast<size_t>(receive(buffer.data(), static_cast<int32_t>(buffer.size())));
      start = 0;
      done += takeBuffered(bytes + done, want);
    }
  }
  return count;
}

int32_t CRemoteReader::read(void* target, int32_t count) {
  int32_t done = takeBuffered(target, count);
  if (done > 0) return done;
  return source->read(target, count);
}

int32_t CRemoteReader::readSome(void* target, int32_t count) {
  int32_t done = takeBuffered(target, count);
  if (done > 0) return done;
  return source->readSome(target, count);
}

int32_t CRemoteReader::skipFully(int32_t count) {
  auto n = static_cast<int32_t>(std::min<size_t>(end - start, static_cast<size_t>(std::max(count, 0))));
  start += static_cast<size_t>(n);
  return n + (count > n ? source->skipFully(count - n) : 0);
}

int32_t CRemoteReader::skip(int32_t count) { return skipFully(count); }
int32_t CRemoteReader::skipSome(int32_t count) { return skipFully(count); }

} // namespace veko

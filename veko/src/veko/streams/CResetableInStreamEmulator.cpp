/*
 * Adds markers to a source stream by keeping a copy of what is read from it. Reads and skips first
 * replay the bytes between position and bufferEnd, then turn to the source, whose bytes are
 * appended to the buffer while one exists. The first marker opens the buffer, a reset moves
 * position back, and the buffer goes once no marker is left and position has reached bufferEnd.
 * While a buffer exists, its own position has to move in step with position. Helpers such as
 * replay and keep rely on their caller holding the lock.
 */
#include "veko/streams/StreamCount.h"
#include "veko/streams/CResetableInStreamEmulator.h"

#include <algorithm>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/streams/IStreamManager.h"
#include "veko/sync/IMutex.h"
#include "veko/uri/IURI.h"
#include "veko/win32/TempFile.h"

namespace veko {

// Pairs a stream position with a marker of the buffer at the same place. Marker and emulator point
// at each other without owning, so whichever goes first must cut the tie: the marker through
// dispose, the emulator through detach.
class CResetableInStreamEmulator::CMarker : public CObject, public virtual IMarker {
public:
  CMarker(CResetableInStreamEmulator* e, int64_t p, const P<IStreamMarker>& b)
      : emulator(e), position(p), bufferMarker(b) {}
  ~CMarker() override { dispose(); }

  // A second call finds no emulator and returns at once. The buffer marker is given up before the
  // removal, because removing the last marker may close the buffer.
  void dispose() override {
    CResetableInStreamEmulator* owner = emulator;
    if (!owner) return;
    CMutexLock guard(owner->lock);
    detach();
    owner->removeMarker(this);
  }
  int64_t getPosition() override { return position; }
  P<IStreamMarker> getBufferMarker() override { return bufferMarker; }

  // Gives up the buffer marker and the tie to the emulator.
  void detach() {
    // Both fields are cleared before the buffer marker is disposed, so a call that comes back into
    // dispose finds nothing left to do.
    emulator = nullptr;
    P<IStreamMarker> b = bufferMarker;
    bufferMarker.reset();
    if (b) b->dispose();
  }
  CResetableInStreamEmulator* getEmulator() const { return emulator; }

private:
  CResetableInStreamEmulator* emulator;
  int64_t position;
  P<IStreamMarker> bufferMarker;
};

// Positions continue from the source's own: a source already read up to byte 100 starts here at
// 100, a null one at 0.
CResetableInStreamEmulator::CResetableInStreamEmulator(IInStream* s, IStreamFactory* f)
    : lock(createMutex()), source(s), position(s ? s->getPosition() : 0), streamFactory(f) {
  if (!streamFactory) streamFactory = getStreamManager();
}

// Markers may outlive the emulator. Detaching them here keeps their later dispose from reaching a
// destroyed object.
CResetableInStreamEmulator::~CResetableInStreamEmulator() {
  CMutexLock guard(lock);
  while (!markers.empty()) {
    CMarker* m = markers.back();
    markers.pop_back();
    m->detach();
  }
  try {
    releaseBuffer();
  } catch (...) {
    // A destructor cannot report a failed close of the temporary file.
  }
}

P<CResetableInStreamEmulator> CResetableInStreamEmulator::create(IInStream* source, IStreamFactory* factory) {
  return makeP<CResetableInStreamEmulator>(source, factory);
}

P<IURI> CResetableInStreamEmulator::getBufferFile() {
  CMutexLock guard(lock);
  return bufferFile;
}

P<IStreamMarker> CResetableInStreamEmulator::createMarker() {
  CMutexLock guard(lock);
  // The buffer is opened for the first marker and shared by later ones, also by those made in the
  // middle of a replay.
  if (!buffer) {
    P<IURI> file = createTempFile(String::emptyUTF8(), String::emptyUTF8());
    try {
      buffer = streamFactory->createResetableIOStream(*file, 0, 2, false);
    } catch (...) {
      // Without this a failed open would leave the new temporary file behind.
      deleteTempFile(*file);
      throw;
    }
    bufferFile = file;
    // Equal ends mean that nothing is buffered yet; the next byte taken from the source becomes
    // the first one in the buffer.
    bufferStart = bufferEnd = position;
  }
  P<CMarker> marker(new CMarker(this, position, buffer->createMarker()), adoptRef);
  markers.push_back(marker.get());
  return marker;
}

void CResetableInStreamEmulator::resetToMarker(IStreamMarker* marker) {
  CMutexLock guard(lock);
  IMarker* own = checkedCastTo<IMarker>(marker);
  if (!own) return;
  auto* mine = dynamic_cast<CMarker*>(own);
  // A marker's emulator is null after its dispose or after close, so a stale marker fails this
  // test just like a foreign one.
  if (!mine || mine->getEmulator() != this || !buffer)
    throw CInvalidArgError::withMessage(String::fromLiteral("The stream marker is not in use with this stream."));
  // The buffer is reset first: if that throws, position still has its old value.
  buffer->resetToMarker(mine->getBufferMarker().get());
  position = mine->getPosition();
}

void CResetableInStreamEmulator::removeMarker(CMarker* marker) {
  auto it = std::find(markers.begin(), markers.end(), marker);
  if (it != markers.end()) markers.erase(it);
  releaseBufferWhenUnused();
}

void CResetableInStreamEmulator::releaseBuffer() {
  P<IResetableIOStream> b = buffer;
  P<IURI> file = bufferFile;
  // The fields are emptied before the close, so the emulator already counts as unbuffered if close
  // throws.
  buffer.reset();
  bufferFile.reset();
  bufferStart = -1;
  bufferEnd = 0;
  // The stream has to be closed first, as Windows normally refuses to delete a file that is held
  // open.
  if (b) b->close();
  if (file) deleteTempFile(*file);
}

void CResetableInStreamEmulator::releaseBufferWhenUnused() {
  // Bytes still to be replayed keep the buffer alive after the last marker.
  if (buffer && markers.empty() && position >= bufferEnd) releaseBuffer();
}

// Serves up to count bytes from the buffer, or skips them when out is null. With position 120,
// bufferEnd 150 and count 100 it returns 30, and the caller gets the other 70 from the source.
int32_t CResetableInStreamEmulator::replay(uint8_t* out, int32_t count) {
  if (!buffer || count <= 0) return 0;
  int32_t n = static_cast<int32_t>(std::min<int64_t>(bufferEnd - position, count));
  if (n <= 0) return 0;
  if (out) buffer->readFully(out, n);
  else buffer->skipFully(n);
  position += n;
  releaseBufferWhenUnused();
  return n;
}

// Called only after replay has reached bufferEnd, so the write lands at the end of the buffer.
// Without a buffer only position moves.
void CResetableInStreamEmulator::keep(const void* bytes, int32_t count) {
  if (buffer && count > 0) {
    buffer->write(bytes, count);
    bufferEnd += count;
  }
  position += count;
}

// The chosen way of reading applies to the source's share alone; what the buffer holds is replayed
// first in any case.
int32_t CResetableInStreamEmulator::readOn(void* out, int32_t count, Source how) {
  checkStreamCount(count, "CResetableInStreamEmulator::read");
  CMutexLock guard(lock);
  auto* bytes = static_cast<uint8_t*>(out);
  int32_t done = replay(bytes, count);
  int32_t rest = count - done;
  if (rest > 0 && source) {
    int32_t n = how == Source::Fully ? source->readFully(bytes + done, rest)
                : how == Source::Some ? source->readSome(bytes + done, rest)
                                      : source->read(bytes + done, rest);
    keep(bytes + done, n);
    done += n;
  } else if (rest > 0 && how == Source::Fully) {
    throw CEndOfStreamError();
  }
  return done;
}

int32_t CResetableInStreamEmulator::skipOn(int32_t count, Source how) {
  checkStreamCount(count, "CResetableInStreamEmulator::skip");
  CMutexLock guard(lock);
  int32_t done = replay(nullptr, count);
  int32_t rest = count - done;
  if (rest <= 0) return done;
  if (!source) {
    if (how == Source::Fully) throw CEndOfStreamError();
    return done;
  }
  // Tested after the replay, which may just have released the buffer. With nothing to record, the
  // source can skip by itself.
  if (!buffer) {
    int32_t n = how == Source::Fully ? source->skipFully(rest)
                : how == Source::Some ? source->skipSome(rest)
                                      : source->skip(rest);
    position += n;
    return done + n;
  }
  // Skipped bytes must be kept for a replay: they pass through the scratch.
  while (rest > 0) {
    // A rest of 2500 bytes goes through in steps of 1024, 1024 and 452.
    int32_t c = std::min<int32_t>(static_cast<int32_t>(sizeof scratch), rest);
    int32_t d = how == Source::Fully ? source->readFully(scratch, c)
                : how == Source::Some ? source->readSome(scratch, c)
                                      : source->read(scratch, c);
    keep(scratch, d);
    done += d;
    rest -= d;
    // A short step means the source gives no more for now, so the count so far is returned.
    if (d < c) break;
  }
  return done;
}

int32_t CResetableInStreamEmulator::read(void* b, int32_t count) { return readOn(b, count, Source::Read); }
int32_t CResetableInStreamEmulator::readSome(void* b, int32_t count) { return readOn(b, count, Source::Some); }
int32_t CResetableInStreamEmulator::readFully(void* b, int32_t count) { return readOn(b, count, Source::Fully); }
int32_t CResetableInStreamEmulator::skip(int32_t count) { return skipOn(count, Source::Read); }
int32_t CResetableInStreamEmulator::skipSome(int32_t count) { return skipOn(count, Source::Some); }
int32_t CResetableInStreamEmulator::skipFully(int32_t count) { return skipOn(count, Source::Fully); }

bool CResetableInStreamEmulator::isEOF() {
  CMutexLock guard(lock);
  if (buffer && position < bufferEnd) return false;
  return !source || source->isEOF();
}

int64_t CResetableInStreamEmulator::getPosition() {
  CMutexLock guard(lock);
  return position;
}

int64_t CResetableInStreamEmulator::getSize() {
  CMutexLock guard(lock);
  return source ? source->getSize() : 0;
}

bool CResetableInStreamEmulator::isClosed() {
  CMutexLock guard(lock);
  return source ? source->isClosed() : true;
}

void CResetableInStreamEmulator::close() {
  CMutexLock guard(lock);
  if (source) source->close();
  // Uses detach because dispose would erase entries from the list while this loop walks it.
  for (CMarker* m : markers) m->detach();
  markers.clear();
  releaseBuffer();
}

P<IURI> CResetableInStreamEmulator::getURI() {
  CMutexLock guard(lock);
  return source ? source->getURI() : P<IURI>();
}

} // namespace veko

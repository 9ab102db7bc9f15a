/*
 * Serves one source to the program, running calls into it under a lock shared with the thread that
 * reads audio ahead. Chunks leave by value, where nextChunk empties the read-ahead before it asks
 * the source, or as ring slots, where the producer is asked outside that lock. Operations that
 * move the source drop the read-ahead under the same hold of the lock, so old and new chunks
 * cannot mix. attachAudioRing replaces the producer, and the kept ring outlives single sources so
 * that the next one can use it again.
 */
#include "qmx2/remote/CSourceServer.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "qmx2/chunks/IAudioChunk.h"
#include "qmx2/picture/IQMXPicture.h"
#include "qmx2/sources/IAudioStreamInfos.h"
#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/uri/IURI.h"

namespace qmx2::common {

namespace {

// Guards the kept ring, which is shared by all servers in the process and so is not covered by a
// server's own lock.
std::mutex lastRingLock;
// The ring this process attached last, kept mapped (until the process
// ends): the program names it again for its next source in this slave.
veko::P<CSharedAudioRing>& lastRing() {
  // Not deleted, so no static destructor lets go of the ring at exit while a thread may still run.
  static auto* kept = new veko::P<CSharedAudioRing>();
  return *kept;
}

veko::P<CSharedAudioRing> attachRing(const veko::String& name, int32_t bytes) {
  std::lock_guard<std::mutex> guard(lastRingLock);
  veko::P<CSharedAudioRing>& last = lastRing();
  // Held here alone: no producer and no block of a source uses its bytes.
  if (last && last->getRefCount() == 1 && last->getSize() == bytes && last->getName().equals(name)) {
    // Orders the restart after the read of the count, so that what former holders wrote before
    // letting go is finished first.
    std::atomic_thread_fence(std::memory_order_acquire);
    last->restart(true);
    return last;
  }
  // Reached for another name or size, or while the kept ring is still in use, as when a second
  // source attaches during the first. A failed attach leaves the kept ring in place.
  veko::P<CSharedAudioRing> ring = CSharedAudioRing::attach(name, bytes);
  if (ring) last = ring;
  return ring;
}

} // namespace

CSourceServer::CSourceServer(ISource* s, ILogManager* l)
    : source(s), video(veko::castTo<IVideoSource>(s)), audio(veko::castTo<IAudioSource>(s)), log(l),
      lock(veko::createMutex()) {}

CSourceServer::~CSourceServer() {
  // The thread uses the lock and the address of waitingCalls, so it is stopped before the members
  // go, and without holding the lock it may be waiting for.
  if (producer) producer->stop();
}

// Returns with the lock held; the caller must adopt it into a CMutexHold at once, or nothing
// releases it.
void CSourceServer::lockForCall() {
  // Counted while it waits: the read-ahead thread lets it in before its next chunk.
  waitingCalls.fetch_add(1, std::memory_order_acq_rel);
  try {
    lock->lock();
  } catch (...) {
    // A count left too high would make the read-ahead thread give way to a call that is no longer
    // there.
    waitingCalls.fetch_sub(1, std::memory_order_acq_rel);
    throw;
  }
  waitingCalls.fetch_sub(1, std::memory_order_acq_rel);
}

// The guard releases the lock also when the call throws. Lambdas passed here use the bare helpers
// such as atEnd and nextChunk, not the public methods, which would take the lock again.
template <class F>
auto CSourceServer::locked(F&& call) -> decltype(call()) {
  lockForCall();
  veko::CMutexHold guard(lock.get(), veko::CMutexHold::Adopt);
  return call();
}

void CSourceServer::dropAhead() {
  if (producer) producer->drop();
}

bool CSourceServer::isOpened() {
  return locked([&] { return source->isOpened(); });
}

void CSourceServer::open() {
  locked([&] {
    dropAhead();
    source->open();
  });
}

void CSourceServer::close() {
  locked([&] {
    dropAhead();
    source->close();
  });
}

void CSourceServer::skipToTime(double time) {
  locked([&] {
    // Without this, a seek from 10 to 60 would first hand out the chunks read ahead near 10. The
    // thread cannot add one in between, as it needs the lock held here.
    dropAhead();
    source->skipToTime(time);
  });
}

double CSourceServer::getDuration() {
  return locked([&] { return source->getDuration(); });
}
int32_t CSourceServer::getBufferStatus() {
  return locked([&] { return source->getBufferStatus(); });
}
bool CSourceServer::isEOF() {
  return locked([&] { return atEnd(); });
}

// Needs the lock. The order of the tests matters: with three chunks still held, the source itself
// may already report its end, yet the answer stays false until they are taken.
bool CSourceServer::atEnd() {
  // Chunks read ahead still come; the end after them was seen by the thread.
  if (producer && producer->holdsAhead()) return false;
  if (producer && producer->isEnd()) return true;
  return source->isEOF();
}

void CSourceServer::setStartTime(double time) {
  locked([&] { source->setStartTime(time); });
}
double CSourceServer::getStartTime() {
  return locked([&] { return source->getStartTime(); });
}
veko::P<veko::IURI> CSourceServer::getURI() {
  return locked([&] { return source->getURI(); });
}
bool CSourceServer::isLicenceFree() {
  return locked([&] { return source->isLicenceFree(); });
}
veko::String CSourceServer::getPluginName() {
  return locked([&] { return source->getPluginName(); });
}

void CSourceServer::setMaxSize(int32_t width, int32_t height) {
  locked([&] {
    if (video) video->setMaxSize(width, height);
  });
}
int32_t CSourceServer::getWidth() {
  return locked([&] { return video ? video->getWidth() : 0; });
}
int32_t CSourceServer::getHeight() {
  return locked([&] { return video ? video->getHeight() : 0; });
}
double CSourceServer::peekNextPictureTimestamp() {
  return locked([&] { return video ? video->peekNextPictureTimestamp() : 0.0; });
}
veko::P<IQMXPicture> CSourceServer::getNextPicture() {
  return locked([&] { return video ? video->getNextPicture() : nullptr; });
}
int32_t CSourceServer::getPixelAspectNum() {
  return locked([&] { return video ? video->getPixelAspectNum() : 0; });
}
// 0 without video, as for the frame rate's denominator, so a caller must test it before dividing.
int32_t CSourceServer::getPixelAspectDen() {
  return locked([&] { return video ? video->getPixelAspectDen() : 0; });
}
double CSourceServer::getFrameDuration() {
  return locked([&] { return video ? video->getFrameDuration() : 0.0; });
}
int32_t CSourceServer::getFrameRateNum() {
  return locked([&] { return video ? video->getFrameRateNum() : 0; });
}
int32_t CSourceServer::getFrameRateDen() {
  return locked([&] { return video ? video->getFrameRateDen() : 0; });
}

veko::P<IAudioStreamInfos> CSourceServer::getAudioStreamInfos() {
  return locked([&] { return audio ? audio->getAudioStreamInfos() : nullptr; });
}

void CSourceServer::setAudioStream(int32_t index) {
  locked([&] {
    if (!audio) return;
    // The same rule as the program's: another stream starts afresh.
    if (index != audioStream) dropAhead();
    // Kept for the next comparison: on a new source, choosing stream 0 keeps the read-ahead and
    // choosing stream 1 drops it.
    audioStream = index;
    audio->setAudioStream(index);
  });
}

int32_t CSourceServer::getSampleRate() {
  return locked([&] { return audio ? audio->getSampleRate() : 0; });
}
int32_t CSourceServer::getChannelCount() {
  return locked([&] { return audio ? audio->getChannelCount() : 0; });
}
int32_t CSourceServer::getBytesPerSample() {
  return locked([&] { return audio ? audio->getBytesPerSample() : 0; });
}
int32_t CSourceServer::getChannelConfiguration() {
  return locked([&] { return audio ? audio->getChannelConfiguration() : 0; });
}

// Needs the lock and a source with audio; the callers check both.
veko::P<audio::IAudioChunk> CSourceServer::nextChunk() {
  if (producer) {
    // Chunks read ahead come before whatever the source would give next, so they go first to keep
    // the order.
    if (veko::P<audio::IAudioChunk> ahead = producer->takeOne()) return ahead;
    if (producer->isEnd()) return nullptr;
  }
  // The thread makes its chunks under the same lock, so reading the source directly cannot
  // overtake one.
  return audio->getNextAudioChunk();
}

veko::P<audio::IAudioChunk> CSourceServer::getNextAudioChunk() {
  return locked([&]() -> veko::P<audio::IAudioChunk> { return audio ? nextChunk() : nullptr; });
}

veko::P<CAudioChunkBatch> CSourceServer::getNextAudioChunks(int32_t maxChunks) {
  // One reply stays small enough to pass the pipe in a few writes.
  constexpr int64_t BatchBytes = 1 << 20;
  lockForCall();
  veko::CMutexHold guard(lock.get(), veko::CMutexHold::Adopt);
  veko::P<CAudioChunkBatch> batch = veko::makeP<CAudioChunkBatch>(nullptr);
  if (!audio) {
    // Marked as the end, so that the program does not keep asking a source that has no audio.
    batch->setEnd(true);
    return batch;
  }
  // Zero and negative requests count as 1.
  int32_t limit = std::clamp(maxChunks, 1, CAudioChunkBatch::MaxChunks);
  int64_t bytes = 0;
  // The size is tested before a chunk is added, so the last one may pass the limit: with chunks of
  // 400 KiB the third starts at 800 and the batch ends at 1200 KiB.
  while (batch->getCount() < limit && bytes < BatchBytes) {
    veko::P<audio::IAudioChunk> chunk = nextChunk();
    if (!chunk) break;
    bytes += chunk->getSize();
    batch->add(chunk.get());
    if (atEnd()) break;
  }
  // Asked afresh, because a missing chunk need not be the end: a batch can be empty with the mark
  // false.
  batch->setEnd(atEnd());
  return batch;
}

bool CSourceServer::attachAudioRing(const veko::String& name, int32_t bytes) {
  // An earlier ring's thread ends outside the lock: it may wait for it.
  veko::P<CAudioRingProducer> earlier = locked([&] {
    std::lock_guard<std::mutex> guard(producerAccess);
    return std::exchange(producer, nullptr);
  });
  if (earlier) earlier->stop();
  // Let go before attachRing runs: a reference still held through the old producer would keep the
  // count above 1 and prevent reuse of the ring.
  earlier = nullptr;
  lockForCall();
  veko::CMutexHold guard(lock.get(), veko::CMutexHold::Adopt);
  // From here on a failure leaves no producer: chunks by value then come straight from the source,
  // and slot requests throw.
  if (!audio) return false;
  veko::P<CSharedAudioRing> ring = attachRing(name, bytes);
  if (!ring) return false;
  auto made = veko::makeP<CAudioRingProducer>(audio.get(), lock, ring.get(), &waitingCalls);
  // Taken after the source lock, as in the exchange above; the opposite order elsewhere could
  // deadlock.
  std::lock_guard<std::mutex> access(producerAccess);
  producer = made;
  return true;
}

veko::P<CAudioSlotBatch> CSourceServer::getNextAudioSlots(int32_t maxChunks) {
  // Not the source lock: the thread holds it while it makes a chunk.
  veko::P<CAudioRingProducer> p;
  {
    std::lock_guard<std::mutex> guard(producerAccess);
    // The own reference keeps the producer alive during take, even if attachAudioRing replaces it
    // meanwhile.
    p = producer;
  }
  if (!p) throw veko::CException(veko::String::fromLatin1("no audio ring attached"), veko::String());
  // Not under the lock: the thread needs the source to make what we wait for.
  return p->take(maxChunks);
}

// Takes no source lock, so the log can be fetched while a call into the source is still running.
veko::String CSourceServer::getLog() { return takeSlaveLog(log.get()); }

veko::String takeSlaveLog(ILogManager* log) {
  if (!log) return veko::String();
  // Read before clearing, so each entry is handed out with one request and the next request starts
  // from an empty log.
  veko::String xml = log->getXml();
  log->clear();
  return xml;
}

} // namespace qmx2::common

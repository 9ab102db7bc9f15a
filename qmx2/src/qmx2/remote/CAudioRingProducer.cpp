#include "qmx2/remote/CAudioRingProducer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>

#include "qmx2/chunks/CAudioChunk.h"
#include "veko/memory/CMemoryBlock.h"

namespace qmx2::common {

CAudioRingProducer::CAudioRingProducer(IAudioSource* a, const veko::P<veko::IMutex>& lock, CSharedAudioRing* r)
    : audio(a), sourceLock(lock), ring(r), stateLock(veko::createMutex()), wakeProducer(veko::createSignal()),
      wakeTaker(veko::createSignal()) {
  thread = veko::getThreadManager()->createThread(veko::SThreadStart::of(this, &CAudioRingProducer::run));
}

CAudioRingProducer::~CAudioRingProducer() {
  try {
    stop();
  } catch (...) {
  }
}

void CAudioRingProducer::stop() {
  {
    veko::CMutexLock guard(stateLock);
    stopping = true;
    wakeThread();
    wakeTaker->set();
  }
  // A decode in progress ends first; the program bounds the slave's life.
  if (thread) thread->join(0);
  thread = nullptr;
}

template <class F>
void CAudioRingProducer::waitFor(veko::ISignal& signal, F&& ready) {
  while (!ready()) {
    signal.reset();
    stateLock->unlock();
    signal.wait(1000);
    stateLock->lock();
  }
}

void CAudioRingProducer::wakeThread() {
  wakeProducer->set();
  ring->notifyChange();
}

void CAudioRingProducer::absorbReturns() {
  uint32_t total = ring->getReturnedTotal();
  uint32_t count = total - seenReturned;
  seenReturned = total;
  giveBack(static_cast<int32_t>(std::min<uint64_t>(count, handedOut.size())));
}

void CAudioRingProducer::giveBack(int32_t slots) {
  // The program's count covers only slots lent to it, in their order.
  for (SHandedOut& h : handedOut) {
    if (slots <= 0) break;
    if (!h.free) {
      h.free = true;
      --slots;
    }
  }
  bool freed = false;
  while (!handedOut.empty() && handedOut.front().free) {
    released = handedOut.front().endPosition;
    handedOut.pop_front();
    freed = true;
  }
  if (freed) wakeThread();
}

void CAudioRingProducer::run() {
  try {
    while (produceOne()) {
    }
  } catch (...) {
    // Nothing leaves the thread; takers learn of the end by the flag.
    veko::CMutexLock guard(stateLock);
    stopping = true;
    making = false;
    wakeTaker->set();
  }
}

bool CAudioRingProducer::produceOne() {
  uint64_t madeIn;
  {
    veko::CMutexLock guard(stateLock);
    waitFor(*wakeProducer, [&] { return stopping || (active && !end && !failure); });
    if (stopping) return false;
    madeIn = generation;
  }
  veko::P<audio::IAudioChunk> chunk;
  bool atEnd = false;
  {
    veko::CMutexLock source(sourceLock);
    {
      veko::CMutexLock guard(stateLock);
      if (stopping) return false;
      // Dropped or paused while we waited for the source.
      if (madeIn != generation || !active) return true;
      making = true;
    }
    veko::P<veko::CException> failed;
    try {
      chunk = audio->getNextAudioChunk();
      atEnd = !chunk || audio->isEOF();
    } catch (const veko::CException& e) {
      failed = e.clone();
    } catch (const std::exception& e) {
      failed = veko::makeP<veko::CException>(veko::String::fromUTF8(e.what()), veko::String());
    }
    if (failed) {
      veko::CMutexLock guard(stateLock);
      making = false;
      if (madeIn == generation) failure = failed;
      wakeTaker->set();
      return true;
    }
  }
  veko::CMutexLock guard(stateLock);
  if (!chunk) {
    making = false;
    if (madeIn == generation) end = true;
    wakeTaker->set();
    return true;
  }
  const int32_t ringBytes = ring->getSize();
  const int32_t size = chunk->getSize();
  bool inRing = size <= ringBytes / 2;
  int64_t start = head;
  while (inRing) {
    uint32_t changes = ring->getChangeCount();
    absorbReturns();
    if (stopping || madeIn != generation) {
      making = false;
      wakeTaker->set();
      return !stopping;
    }
    // A chunk never wraps: it starts at the ring's beginning instead.
    int64_t offset = head % ringBytes;
    start = offset + size > ringBytes ? head + (ringBytes - offset) : head;
    if (start + size - released <= ringBytes) break;
    // The program holds the ring and waits for a chunk: this one goes inline.
    if (takerWants > 0 && made.empty()) {
      inRing = false;
      break;
    }
    // A full ring ends the taker's wait for more.
    waitingForRoom = true;
    wakeTaker->set();
    stateLock->unlock();
    ring->waitForChange(changes, 1000);
    stateLock->lock();
    waitingForRoom = false;
  }
  if (inRing) {
    // The room is ours alone: the program reads it only once handed out.
    stateLock->unlock();
    if (size > 0) std::memcpy(ring->getData() + start % ringBytes, chunk->getData(), static_cast<size_t>(size));
    stateLock->lock();
  }
  making = false;
  if (madeIn == generation && !stopping) {
    if (inRing) {
      made.push_back({chunk->getTimestamp(), static_cast<int32_t>(start % ringBytes), size, start + size, nullptr});
      head = start + size;
    } else {
      made.push_back({chunk->getTimestamp(), CAudioSlotBatch::Inline, size, head, chunk});
    }
    if (atEnd) end = true;
  }
  if (end || stopping || madeIn != generation || (takerWants > 0 && made.size() >= takerWants)) wakeTaker->set();
  return !stopping;
}

veko::P<CAudioSlotBatch> CAudioRingProducer::take(int32_t maxChunks) {
  veko::CMutexLock guard(stateLock);
  absorbReturns();
  // The first call after a rest answers as soon as it can.
  bool gather = active;
  active = true;
  wakeThread();
  takerWants = 1;
  waitFor(*wakeTaker, [&] { return !made.empty() || end || failure || stopping; });
  int32_t limit = std::clamp(maxChunks, 1, CAudioSlotBatch::MaxChunks);
  // A reply holds at most a quarter of the ring, so the thread always has
  // room while the program uses it; it waits for half of that.
  const int64_t limitBytes = ring->getSize() / 4;
  if (!made.empty() && made.front().size > 0)
    limit = static_cast<int32_t>(std::clamp<int64_t>(limitBytes / made.front().size, 1, limit));
  takerWants = static_cast<size_t>(std::max(1, limit / 2));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(GatherMs);
  while (gather && made.size() < takerWants && !end && !failure && !stopping && !waitingForRoom && active) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    wakeTaker->reset();
    stateLock->unlock();
    wakeTaker->wait(left.count());
    stateLock->lock();
  }
  takerWants = 0;
  if (made.empty() && failure) {
    veko::P<veko::CException> f = failure;
    failure = nullptr;
    wakeThread();
    throw veko::CException(f->getMessage(), f->getType());
  }
  veko::P<CAudioSlotBatch> batch = veko::makeP<CAudioSlotBatch>();
  int64_t bytes = 0;
  while (!made.empty() && batch->getCount() < limit) {
    SEntry e = made.front();
    if (e.offset == CAudioSlotBatch::Inline) {
      made.pop_front();
      batch->addInline(e.chunk.get());
    } else {
      if (bytes > 0 && bytes + e.size > limitBytes) break;
      made.pop_front();
      bytes += e.size;
      batch->addSlot(e.timestamp, e.offset, e.size);
      delivered = e.endPosition;
      handedOut.push_back({e.endPosition, false});
    }
  }
  batch->setEnd(made.empty() && end);
  return batch;
}

void CAudioRingProducer::drop() {
  veko::CMutexLock guard(stateLock);
  ++generation;
  made.clear();
  head = delivered;
  end = false;
  failure = nullptr;
  active = false;
  wakeThread();
  wakeTaker->set();
}

veko::P<audio::IAudioChunk> CAudioRingProducer::takeOne() {
  veko::CMutexLock guard(stateLock);
  if (made.empty()) {
    // Nothing new starts while we hold the source; one on its way lands.
    active = false;
    takerWants = 1;
    waitFor(*wakeTaker, [&] { return !making || stopping; });
    takerWants = 0;
  }
  if (made.empty()) return nullptr;
  SEntry e = made.front();
  made.pop_front();
  if (e.offset == CAudioSlotBatch::Inline) return e.chunk;
  veko::P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(e.size);
  if (e.size > 0) std::memcpy(block->getData(), ring->getData() + e.offset, static_cast<size_t>(e.size));
  // Copied here: free at once, once the slots before it are.
  delivered = e.endPosition;
  handedOut.push_back({e.endPosition, true});
  giveBack(0);
  return audio::createAudioChunk(e.timestamp, block.get());
}

bool CAudioRingProducer::holdsAhead() {
  veko::CMutexLock guard(stateLock);
  return !made.empty() || making;
}

bool CAudioRingProducer::isEnd() {
  veko::CMutexLock guard(stateLock);
  return end && made.empty();
}

} // namespace qmx2::common

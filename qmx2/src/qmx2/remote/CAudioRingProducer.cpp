#include "qmx2/remote/CAudioRingProducer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "qmx2/chunks/CAudioChunk.h"
#include "veko/memory/CMemoryBlock.h"

namespace qmx2::common {

namespace {
// The producer whose thread is asking its source for a chunk right now.
thread_local CAudioRingProducer* asking = nullptr;
} // namespace

// Regions whose slave block went, on any thread, until the producer takes
// them in; it keeps the mapping while any block over it lives.
class CAudioRingProducer::CLedger : public veko::CObject {
public:
  explicit CLedger(CSharedAudioRing* r) : ring(r) {}
  void add(int64_t start) {
    // Mostly the read-ahead thread lets go of its own chunk: it needs no
    // lock and no wake for that.
    if (onOwnThread()) {
      own.push_back(start);
      return;
    }
    {
      std::lock_guard<std::mutex> guard(lock);
      gone.push_back(start);
      count.store(gone.size());
    }
    poke();
  }
  // Swaps what came back into into (emptied first).
  void takeAll(std::vector<int64_t>& into) {
    into.clear();
    if (onOwnThread()) into.swap(own);
    if (count.load() == 0) return;
    std::lock_guard<std::mutex> guard(lock);
    into.insert(into.end(), gone.begin(), gone.end());
    gone.clear();
    count.store(0);
  }
  // The read-ahead thread, while it runs.
  void setOwnThread(bool on) { ownLedger = on ? this : nullptr; }
  // Wakes the producer if it sleeps; the count tells one about to sleep.
  void poke() {
    pokes.fetch_add(1);
    ring->notifyChange();
  }
  uint32_t getPokes() const { return pokes.load(); }

private:
  bool onOwnThread() const { return ownLedger == this; }

  static thread_local CLedger* ownLedger;
  veko::P<CSharedAudioRing> ring;
  std::mutex lock;
  std::vector<int64_t> gone;
  // The read-ahead thread's own, touched by it alone.
  std::vector<int64_t> own;
  std::atomic<size_t> count{0};
  std::atomic<uint32_t> pokes{0};
};

// A block over carved ring room: its end, or its first reallocation (which
// moves the bytes to the heap), tells the ledger.
class CAudioRingProducer::CCarvedBlock : public veko::CMemoryBlock {
public:
  CCarvedBlock(int32_t size, uint8_t* memory, CLedger* l, int64_t s)
      : veko::CMemoryBlock(size, memory, nullptr), ledger(l), start(s) {}
  ~CCarvedBlock() override { letGo(); }
  void setCapacity(int32_t capacity) override {
    const bool borrowed = isBorrowed();
    veko::CMemoryBlock::setCapacity(capacity);
    if (borrowed && !isBorrowed()) letGo();
  }

private:
  void letGo() {
    if (ledger) ledger->add(start);
    ledger = nullptr;
  }

  veko::P<CLedger> ledger;
  int64_t start;
};

CAudioRingProducer::CAudioRingProducer(IAudioSource* a, const veko::P<veko::IMutex>& lock, CSharedAudioRing* r,
                                       const std::atomic<int32_t>* waiting)
    : audio(a), sourceLock(lock), waitingCalls(waiting), ring(r), ledger(veko::makeP<CLedger>(r)),
      wakeProducer(veko::createSignal()), wakeTaker(veko::createSignal()) {
  thread = CKeptThreads::start([this] { run(); });
}

CAudioRingProducer::~CAudioRingProducer() {
  try {
    stop();
  } catch (...) {
  }
}

void CAudioRingProducer::stop() {
  {
    std::lock_guard<std::mutex> guard(state);
    stopping = true;
    wakeThread();
    notifyTaker();
  }
  // A decode in progress ends first; the program bounds the slave's life.
  if (thread) thread->join();
  thread = nullptr;
}

template <class F>
void CAudioRingProducer::waitFor(veko::ISignal& signal, F&& ready) {
  while (!ready()) {
    signal.reset();
    state.unlock();
    signal.wait(1000);
    state.lock();
  }
}

void CAudioRingProducer::notifyTaker() {
  updateQueue();
  takerTick.fetch_add(1, std::memory_order_release);
  if (takerAsleep) wakeTaker->set();
}

void CAudioRingProducer::restTaker(int64_t timeoutMs) {
  // A short spin first: the thread usually delivers within microseconds,
  // and waking a sleeping thread costs more than that.
  const uint64_t seen = takerTick.load(std::memory_order_acquire);
  state.unlock();
  auto spinEnd = std::chrono::steady_clock::now() + std::chrono::microseconds(SpinUs);
  while (takerTick.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < spinEnd)
    std::this_thread::yield();
  state.lock();
  if (takerTick.load(std::memory_order_acquire) != seen) return;
  takerAsleep = true;
  wakeTaker->reset();
  state.unlock();
  wakeTaker->wait(timeoutMs);
  state.lock();
  takerAsleep = false;
}

void CAudioRingProducer::wakeThread() {
  wakeProducer->set();
  ledger->poke();
}

void CAudioRingProducer::keepCarvingUnlessHeld(int64_t chunkRegion) {
  // A block the source keeps beyond its ask (not the chunk's) may stay for
  // ever and hold the ring's oldest room: such a source gets no ring blocks.
  takeInGoneBlocks();
  for (int64_t start : carvedInAsk)
    if (SRegion* r = regionAt(start); start != chunkRegion && r && r->slaveHeld) carving = false;
  carvedInAsk.clear();
}

CAudioRingProducer::SRegion* CAudioRingProducer::regionAt(int64_t start) {
  // Mostly one of the newest: the chunk just made or the one before.
  for (size_t back = 1; back <= 2 && back <= regions.size(); ++back)
    if (regions[regions.size() - back].start == start) return &regions[regions.size() - back];
  auto it = std::lower_bound(regions.begin(), regions.end(), start,
                             [](const SRegion& r, int64_t at) { return r.start < at; });
  return it != regions.end() && it->start == start ? &*it : nullptr;
}

void CAudioRingProducer::unholdHost(int64_t start) {
  if (SRegion* r = regionAt(start); r && r->hostHolds > 0) --r->hostHolds;
}

void CAudioRingProducer::compact() {
  bool freed = false;
  while (!regions.empty() && !regions.front().slaveHeld && regions.front().hostHolds == 0) {
    released = regions.front().end;
    regions.pop_front();
    freed = true;
  }
  // Room after the last region in use is made again from there.
  while (!regions.empty() && !regions.back().slaveHeld && regions.back().hostHolds == 0) {
    regions.pop_back();
    freed = true;
  }
  head = regions.empty() ? released : regions.back().end;
  if (freed) wakeThread();
}

void CAudioRingProducer::syncTaken() {
  // Bounded by what was published: the count is the program's.
  uint64_t count = std::min<uint64_t>(ring->getTaken() - seenTaken, queued.size());
  for (; count > 0; --count) {
    lent.push_back(queued.front().region);
    queued.pop_front();
    ++seenTaken;
  }
}

void CAudioRingProducer::unpublish(bool keep) {
  syncTaken();
  ring->setPublished(seenTaken);
  if (keep) {
    made.insert(made.begin(), queued.begin(), queued.end());
  } else {
    for (const SEntry& e : queued) unholdHost(e.region);
  }
  queued.clear();
}

void CAudioRingProducer::updateQueue() {
  ring->setQueueOpen(active && made.empty() && !end && !failure && !stopping);
  // The end right after the queue's slots needs no call either.
  ring->setEnded(end && made.empty() && !failure && !stopping);
}

void CAudioRingProducer::absorbReturns() {
  // Returned first: a slot the program gave back was taken before.
  uint32_t total = ring->getReturnedTotal();
  syncTaken();
  ledger->takeAll(gone);
  if (total == seenReturned && gone.empty()) return;
  uint32_t count = total - seenReturned;
  seenReturned = total;
  // The program's count covers only regions lent to it, in their order.
  for (uint64_t n = std::min<uint64_t>(count, lent.size()); n > 0; --n) {
    unholdHost(lent.front());
    lent.pop_front();
  }
  markGone();
  compact();
}

void CAudioRingProducer::markGone() {
  for (int64_t start : gone)
    if (SRegion* r = regionAt(start)) r->slaveHeld = false;
}

void CAudioRingProducer::takeInGoneBlocks() {
  ledger->takeAll(gone);
  if (gone.empty()) return;
  markGone();
  compact();
}

bool CAudioRingProducer::fitsAt(int64_t start, int32_t size) const {
  return start + size - released <= ring->getSize();
}

int64_t CAudioRingProducer::placeAtHead(int32_t size) const {
  const int32_t ringBytes = ring->getSize();
  // A chunk never wraps: it starts at the ring's beginning instead.
  int64_t offset = head % ringBytes;
  return offset + size > ringBytes ? head + (ringBytes - offset) : head;
}

CAudioRingProducer::ERoom CAudioRingProducer::waitForRoom(int32_t size, uint64_t madeIn, int64_t& start) {
  const int32_t ringBytes = ring->getSize();
  bool waited = false;
  bool spun = false;
  while (true) {
    if (stopping || madeIn != generation) return ERoom::Abort;
    // Room still free from the last look needs no new one: the program's
    // counts stay in its own cache until the ring runs short.
    start = placeAtHead(size);
    if (!waited && fitsAt(start, size)) return ERoom::Found;
    const uint32_t changes = ring->getChangeCount();
    const uint32_t pokes = ledger->getPokes();
    absorbReturns();
    if (stopping || madeIn != generation) return ERoom::Abort;
    start = placeAtHead(size);
    const bool fits = fitsAt(start, size);
    // The program holds the ring and waits for a chunk.
    const bool hungry = takerWants > 0 && made.empty() && queued.empty();
    // Once waiting, it waits for a quarter of the ring, so that neither
    // side wakes the other for every slot.
    if (fits && (!waited || hungry || ringBytes - (head - released) >= ringBytes / 4 ||
                 static_cast<int32_t>(seenReturned - wakeAt) >= 0))
      return ERoom::Found;
    if (hungry) return ERoom::Inline;
    if (!waited) {
      const int64_t quarter = std::max<int64_t>(1, (ringBytes / 4) / std::max(size, 1));
      wakeAt = seenReturned + static_cast<uint32_t>(std::clamp<int64_t>(quarter, 1, std::max<size_t>(lent.size(), 1)));
      ring->setWakeAt(wakeAt);
      waited = true;
    }
    if (!spun) {
      // The program mostly gives a chunk back within microseconds: a
      // moment's look costs less than sleeping and being woken.
      spun = true;
      const uint32_t returned = seenReturned;
      state.unlock();
      const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(RoomSpinUs);
      while (ring->getReturnedTotal() == returned && ledger->getPokes() == pokes &&
             std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
      state.lock();
      continue;
    }
    // A full ring ends the taker's wait for more.
    waitingForRoom = true;
    notifyTaker();
    state.unlock();
    // Wakers only wake a sleeper: what they changed is looked at once more
    // after this thread counts itself as one.
    ring->waitForChange(changes, 1000, [&] {
      return ledger->getPokes() != pokes || static_cast<int32_t>(ring->getReturnedTotal() - wakeAt) >= 0;
    });
    state.lock();
    waitingForRoom = false;
  }
}


veko::P<veko::IMemoryBlock> CAudioRingProducer::carveForCurrentThread(int32_t size) {
  return asking ? asking->carve(size) : nullptr;
}

veko::P<veko::IMemoryBlock> CAudioRingProducer::carve(int32_t size) {
  std::lock_guard<std::mutex> guard(state);
  if (stopping || !carving || size <= 0 || size > ring->getSize() / 2) return nullptr;
  // The thread took returns in just before it asked; only when short of
  // room is it worth looking again.
  int64_t start = placeAtHead(size);
  if (!fitsAt(start, size)) {
    absorbReturns();
    start = placeAtHead(size);
    if (!fitsAt(start, size)) return nullptr;
  }
  regions.push_back({start, start + size, true, 0});
  head = start + size;
  carvedInAsk.push_back(start);
  return veko::makeP<CCarvedBlock>(size, ring->getData() + start % ring->getSize(), ledger.get(), start);
}

int64_t CAudioRingProducer::carvedRegionOf(audio::IAudioChunk* chunk) {
  const uint8_t* data = chunk->getData();
  const uint8_t* base = ring->getData();
  if (!data || data < base || data >= base + ring->getSize()) return -1;
  const int64_t offset = data - base;
  // Mostly a block carved for this very ask.
  for (int64_t start : carvedInAsk) {
    const SRegion* r = regionAt(start);
    if (r && r->slaveHeld && start % ring->getSize() == offset && chunk->getSize() <= r->end - r->start) return start;
  }
  for (const SRegion& r : regions) {
    if (r.slaveHeld && r.start % ring->getSize() == offset && chunk->getSize() <= r.end - r.start) return r.start;
  }
  return -1;
}

thread_local CAudioRingProducer::CLedger* CAudioRingProducer::CLedger::ownLedger = nullptr;

void CAudioRingProducer::run() {
  ledger->setOwnThread(true);
  struct SOff {
    CLedger* ledger;
    ~SOff() { ledger->setOwnThread(false); }
  } off{ledger.get()};
  try {
    while (produceOne()) {
    }
  } catch (...) {
    // Nothing leaves the thread; takers learn of the end by the flag.
    std::lock_guard<std::mutex> guard(state);
    stopping = true;
    making = false;
    notifyTaker();
  }
}

bool CAudioRingProducer::roomForLast() const {
  const int32_t ringBytes = ring->getSize();
  return lastSize <= 0 || lastSize > ringBytes / 2 || fitsAt(placeAtHead(lastSize), lastSize);
}

void CAudioRingProducer::lockSourceAfterCalls() {
  // A lock taken again at once passes a waiting call by, chunk after chunk,
  // until the ring is full: a close or a seek then waits for milliseconds.
  while (waitingCalls && waitingCalls->load(std::memory_order_acquire) > 0) std::this_thread::yield();
  sourceLock->lock();
}

bool CAudioRingProducer::produceOne() {
  uint64_t madeIn = 0;
  // Mostly the thread goes on at once: both locks are taken once.
  lockSourceAfterCalls();
  bool ready;
  {
    std::lock_guard<std::mutex> guard(state);
    ready = !stopping && active && !end && !failure && ahead != 0 && roomForLast();
    if (ready) {
      madeIn = generation;
      making = true;
    }
  }
  if (!ready) {
    // Waits never hold the source: the serving side's calls need it.
    sourceLock->unlock();
    {
      std::lock_guard<std::mutex> guard(state);
      waitFor(*wakeProducer, [&] { return stopping || (active && !end && !failure && ahead != 0); });
      if (stopping) return false;
      madeIn = generation;
      // Room for a chunk like the last one first, so the source fills the ring.
      int64_t ignored;
      if (lastSize > 0 && lastSize <= ring->getSize() / 2 && waitForRoom(lastSize, madeIn, ignored) == ERoom::Abort)
        return !stopping;
    }
    lockSourceAfterCalls();
    std::lock_guard<std::mutex> guard(state);
    // Dropped, paused or stopped while we waited for the source.
    if (stopping || madeIn != generation || !active) {
      sourceLock->unlock();
      return !stopping;
    }
    making = true;
  }
  veko::P<audio::IAudioChunk> chunk;
  bool atEnd = false;
  {
    veko::CMutexHold source(sourceLock.get(), veko::CMutexHold::Adopt);
    veko::P<veko::CException> failed;
    carvedInAsk.clear();
    try {
      asking = this;
      chunk = audio->getNextAudioChunk();
      asking = nullptr;
      atEnd = !chunk || audio->isEOF();
    } catch (const veko::CException& e) {
      failed = e.clone();
    } catch (const std::exception& e) {
      failed = veko::makeP<veko::CException>(veko::String::fromUTF8(e.what()), veko::String());
    }
    asking = nullptr;
    if (failed) {
      std::lock_guard<std::mutex> guard(state);
      keepCarvingUnlessHeld(-1);
      making = false;
      if (madeIn == generation) failure = failed;
      notifyTaker();
      return true;
    }
  }
  std::lock_guard<std::mutex> guard(state);
  if (!chunk) {
    keepCarvingUnlessHeld(-1);
    making = false;
    if (madeIn == generation) end = true;
    notifyTaker();
    return true;
  }
  const int32_t ringBytes = ring->getSize();
  const int32_t size = chunk->getSize();
  const double timestamp = chunk->getTimestamp();
  lastSize = size;
  int64_t region = carvedRegionOf(chunk.get());
  keepCarvingUnlessHeld(region);
  int64_t start = region;
  bool inRing = region >= 0;
  if (!inRing && size <= ringBytes / 2) {
    ERoom room = waitForRoom(size, madeIn, start);
    if (room == ERoom::Abort) {
      making = false;
      notifyTaker();
      return !stopping;
    }
    inRing = room == ERoom::Found;
    if (inRing) {
      // The room is ours alone: the program reads it only once handed out.
      regions.push_back({start, start + size, false, 1});
      head = start + size;
      state.unlock();
      if (size > 0) std::memcpy(ring->getData() + start % ringBytes, chunk->getData(), static_cast<size_t>(size));
      state.lock();
    }
  } else if (inRing) {
    regionAt(region)->hostHolds += 1;
  }
  making = false;
  if (madeIn == generation && !stopping) {
    if (ahead > 0) --ahead;
    if (inRing) {
      SEntry e{timestamp, static_cast<int32_t>(start % ringBytes), size, start, nullptr};
      if (queued.size() >= CSharedAudioRing::QueueSlots) syncTaken();
      if (active && made.empty() && queued.size() < CSharedAudioRing::QueueSlots) {
        ring->publish({e.timestamp, e.offset, e.size});
        queued.push_back(e);
      } else {
        made.push_back(e);
      }
    } else {
      made.push_back({timestamp, CAudioSlotBatch::Inline, size, -1, chunk});
    }
    if (atEnd) end = true;
  } else if (inRing) {
    unholdHost(start);
    compact();
  }
  if (end || stopping || madeIn != generation || (takerWants > 0 && (made.size() >= takerWants || !queued.empty())))
    notifyTaker();
  updateQueue();
  return !stopping;
}

veko::P<CAudioSlotBatch> CAudioRingProducer::take(int32_t maxChunks) {
  std::lock_guard<std::mutex> guard(state);
  absorbReturns();
  // The first call after a rest answers as soon as it can.
  bool gather = active;
  active = true;
  // A source mostly closes right after its first chunk (a probe, a
  // handler's check): the first take lets only a few be made ahead, the
  // next one the whole ring.
  ahead = gather ? -1 : FirstAhead;
  wakeThread();
  takerWants = 1;
  while (!(!made.empty() || end || failure || stopping || !queued.empty())) {
    restTaker(1000);
    syncTaken();
  }
  if (!queued.empty()) {
    // Earlier chunks wait in the queue: the program takes those first.
    takerWants = 0;
    updateQueue();
    return veko::makeP<CAudioSlotBatch>();
  }
  int32_t limit = std::clamp(maxChunks, 1, CAudioSlotBatch::MaxChunks);
  // A reply holds at most half the ring, so the thread always has room
  // while the program uses it (round trips cost more than the room); it
  // waits for half of that.
  const int64_t limitBytes = ring->getSize() / 2;
  if (!made.empty() && made.front().size > 0)
    limit = static_cast<int32_t>(std::clamp<int64_t>(limitBytes / made.front().size, 1, limit));
  takerWants = static_cast<size_t>(std::max(1, limit / 2));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(GatherMs);
  while (gather && made.size() < takerWants && !end && !failure && !stopping && !waitingForRoom && active) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    restTaker(left.count());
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
      lent.push_back(e.region);
    }
  }
  batch->setEnd(made.empty() && end);
  updateQueue();
  return batch;
}

void CAudioRingProducer::drop() {
  std::lock_guard<std::mutex> guard(state);
  ++generation;
  unpublish(false);
  for (const SEntry& e : made)
    if (e.region >= 0) unholdHost(e.region);
  made.clear();
  compact();
  end = false;
  failure = nullptr;
  active = false;
  wakeThread();
  notifyTaker();
}

veko::P<audio::IAudioChunk> CAudioRingProducer::takeOne() {
  std::lock_guard<std::mutex> guard(state);
  // Chunks asked for one at a time come in order, the queue's first.
  unpublish(true);
  if (made.empty()) {
    // Nothing new starts while we hold the source; one on its way lands.
    active = false;
    takerWants = 1;
    while (making && !stopping) restTaker(1000);
    takerWants = 0;
    updateQueue();
  }
  if (made.empty()) return nullptr;
  SEntry e = made.front();
  made.pop_front();
  if (e.offset == CAudioSlotBatch::Inline) return e.chunk;
  veko::P<veko::IMemoryBlock> block = veko::CMemoryBlock::create(e.size);
  if (e.size > 0) std::memcpy(block->getData(), ring->getData() + e.offset, static_cast<size_t>(e.size));
  // Copied here: the program holds none of its room.
  unholdHost(e.region);
  compact();
  return audio::createAudioChunk(e.timestamp, block.get());
}

bool CAudioRingProducer::holdsAhead() {
  std::lock_guard<std::mutex> guard(state);
  syncTaken();
  return !made.empty() || !queued.empty() || making;
}

bool CAudioRingProducer::isEnd() {
  std::lock_guard<std::mutex> guard(state);
  syncTaken();
  return end && made.empty() && queued.empty();
}

} // namespace qmx2::common

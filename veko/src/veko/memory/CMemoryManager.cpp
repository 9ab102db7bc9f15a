#include "veko/memory/CMemoryManager.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/sync/IMutex.h"

namespace veko {

namespace {

constexpr int32_t MaxBucketCount = 30;

int32_t classCapacity(int32_t sizeClass) {
  return int32_t{2} << sizeClass;
}

// Holds a bucket's mutex without counting references to it: the manager
// owns its bucket mutexes for its whole life, and the pool's hot path
// should not pay two more atomic operations per lock.
class BucketLock {
public:
  explicit BucketLock(IMutex* m) : mutex(m) { mutex->lock(); }
  ~BucketLock() { mutex->unlock(); }
  BucketLock(const BucketLock&) = delete;
  BucketLock& operator=(const BucketLock&) = delete;

private:
  IMutex* mutex;
};

// The threads' caches keep classes up to 1 MiB, a few blocks each.
constexpr int32_t ThreadCachedClasses = 20;
constexpr int32_t ThreadCacheDepth = 16;

std::atomic<uint64_t> nextManagerId{1};

// Far above any number of blocks: the shared count of blocks out cannot
// reach zero while the manager has owners, whatever the caches hold.
constexpr int64_t OpenBias = int64_t{1} << 62;

// A lock that one thread takes almost always alone: its owner on every
// get and give back, others only to clear it.
class SpinLock {
public:
  void lock() noexcept {
    while (flag.test_and_set(std::memory_order_acquire)) {
      while (flag.test(std::memory_order_relaxed)) __builtin_ia32_pause();
    }
  }
  void unlock() noexcept { flag.clear(std::memory_order_release); }

private:
  std::atomic_flag flag = ATOMIC_FLAG_INIT;
};

} // namespace

// A cache line of its own, so that threads do not share the lines they lock.
struct alignas(64) CMemoryManager::ThreadCache {
  SpinLock lock;
  CCachedMemoryBlock* heads[ThreadCachedClasses] = {};
  int32_t depth[ThreadCachedClasses] = {};
  // Changed under the lock, read by getCachedSize without it.
  std::atomic<uint32_t> bytes{0};
  // Null once the manager is gone; set and read under the lock.
  CMemoryManager* manager = nullptr;
  // Blocks this thread took minus those it gave back, while the manager
  // has owners; under the lock. Afterwards (shared) they are counted on
  // the manager's shared counter.
  int64_t blocksOut = 0;
  bool shared = false;
  // The thread has ended or let go of this cache.
  std::atomic<bool> abandoned{false};

  // Empties the cache into a chain (linked through next) for the caller.
  CCachedMemoryBlock* takeAll() {
    CCachedMemoryBlock* all = nullptr;
    for (int32_t k = 0; k < ThreadCachedClasses; ++k) {
      while (CCachedMemoryBlock* b = heads[k]) {
        heads[k] = b->next;
        b->next = all;
        all = b;
      }
      depth[k] = 0;
    }
    bytes.store(0, std::memory_order_relaxed);
    return all;
  }
};

namespace {

// The caches this thread uses, by manager id. A thread that ends, or
// that uses more managers than there are slots, hands the blocks of the
// caches it lets go back to their managers' buckets.
class CThreadCaches {
public:
  struct Slot {
    uint64_t id = 0;
    std::shared_ptr<CMemoryManager::ThreadCache> cache;
  };

  ~CThreadCaches() {
    ended = true;
    for (Slot& slot : slots) release(slot);
  }

  // Set once the thread's caches are gone: blocks given back by later
  // thread-exit code go to the buckets.
  static thread_local bool ended;

  CMemoryManager::ThreadCache* find(uint64_t id) {
    for (Slot& slot : slots)
      if (slot.id == id) return slot.cache.get();
    return nullptr;
  }

  Slot& freeSlot() {
    for (Slot& slot : slots)
      if (!slot.cache) return slot;
    Slot& victim = slots[next++ % SlotCount];
    release(victim);
    return victim;
  }

  static void release(Slot& slot);

private:
  static constexpr int SlotCount = 4;
  Slot slots[SlotCount];
  unsigned next = 0;
};

thread_local CThreadCaches threadCaches;
thread_local bool CThreadCaches::ended = false;

} // namespace

void CMemoryManager::takeOver(ThreadCache& cache) {
  // The thread's count goes on the shared counter: the bias keeps it off
  // zero while there are owners, and once there are none the count is 0.
  if (cache.blocksOut != 0) sharedBlocksOut.fetch_add(cache.blocksOut, std::memory_order_acq_rel);
  cache.blocksOut = 0;
  CCachedMemoryBlock* all = cache.takeAll();
  while (all) {
    CCachedMemoryBlock* following = all->next;
    all->next = nullptr;
    pushToBucket(all);
    all = following;
  }
}

namespace {

void CThreadCaches::release(Slot& slot) {
  if (!slot.cache) return;
  CMemoryManager::ThreadCache& cache = *slot.cache;
  cache.lock.lock();
  // While the lock is held the manager cannot finish its destruction.
  if (cache.manager) cache.manager->takeOver(cache);
  cache.abandoned.store(true, std::memory_order_release);
  cache.lock.unlock();
  slot = Slot();
}

} // namespace

// ---- CCachedMemoryBlock ----

CCachedMemoryBlock::CCachedMemoryBlock(CMemoryManager* owner, int32_t n, int32_t cls)
    : sizeClass(cls), manager(nullptr) {
  // Allocate before taking the manager reference: a failure leaves nothing behind.
  data = new uint8_t[static_cast<size_t>(classCapacity(cls))];
  capacity = classCapacity(cls);
  size = std::clamp(n, 0, capacity);
  manager = owner;
  if (manager) manager->blockTaken();
}

CCachedMemoryBlock::~CCachedMemoryBlock() {
  delete[] data;
  if (manager) manager->blockDropped();
}

P<CCachedMemoryBlock> CCachedMemoryBlock::create(CMemoryManager* owner, int32_t n, int32_t cls) {
  return P<CCachedMemoryBlock>(new CCachedMemoryBlock(owner, n, cls), adoptRef);
}

void CCachedMemoryBlock::setBuffer(uint8_t* buffer, int32_t cap, int32_t cls) {
  data = buffer;
  capacity = cap;
  sizeClass = cls;
}

void CCachedMemoryBlock::setCapacity(int32_t n) {
  if (n > capacity) {
    if (manager) {
      P<IMemoryBlock> other = manager->getBlock(n);
      CCachedMemoryBlock* grown = castTo<CCachedMemoryBlock>(other.get());
      if (!grown) throw CCastError(other.get(), typeid(CCachedMemoryBlock));
      uint8_t* buffer = grown->data;
      int32_t cap = grown->capacity;
      int32_t cls = grown->sizeClass;
      // The buffers change owners: the old one goes back to the pool in its own class.
      grown->setBuffer(data, capacity, sizeClass);
      grown->size = size;
      if (size > 0) std::memcpy(buffer, data, static_cast<size_t>(size));
      setBuffer(buffer, cap, cls);
    } else {
      // A block made without a manager grows on its own, in the classes' steps.
      int32_t cls = CMemoryManager::sizeClassOf(n);
      if (cls >= MaxBucketCount) throw CCastError(this, typeid(CCachedMemoryBlock));
      uint8_t* buffer = new uint8_t[static_cast<size_t>(classCapacity(cls))];
      if (size > 0) std::memcpy(buffer, data, static_cast<size_t>(size));
      delete[] data;
      setBuffer(buffer, classCapacity(cls), cls);
    }
  }
  if (n < size) size = std::max(n, 0);
}

void CCachedMemoryBlock::assign(const void* bytes, int32_t count) {
  count = std::max(count, 0);
  std::ptrdiff_t own = offsetInBuffer(bytes);
  reserve(count);
  const uint8_t* from = own >= 0 ? data + own : static_cast<const uint8_t*>(bytes);
  if (count > 0) std::memmove(data, from, static_cast<size_t>(count));
  size = count;
}

void CCachedMemoryBlock::release() {
  if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (manager) {
    manager->giveBack(this);
    return;
  }
  refCount.store(DestroyedCount, std::memory_order_relaxed);
  deleteThis();
}

// ---- CMemoryManager ----

P<IMemoryManager> createMemoryManager() {
  return P<IMemoryManager>(new CMemoryManager(MaxBucketCount), adoptRef);
}

CMemoryManager::CMemoryManager(int32_t count)
    : buckets(new Bucket[static_cast<size_t>(std::clamp(count, 0, MaxBucketCount))]),
      bucketCount(std::clamp(count, 0, MaxBucketCount)),
      id(nextManagerId.fetch_add(1)),
      sharedBlocksOut(OpenBias) {
  for (int32_t k = 0; k < bucketCount; ++k) buckets[k].mutex = createMutex();
}

CMemoryManager::~CMemoryManager() {
  {
    // Threads that still hold a cache of this manager find it detached.
    std::lock_guard<std::mutex> guard(cachesMutex);
    for (auto& cache : caches) {
      cache->lock.lock();
      CCachedMemoryBlock* all = cache->takeAll();
      cache->manager = nullptr;
      cache->lock.unlock();
      while (all) {
        CCachedMemoryBlock* following = all->next;
        delete all;
        all = following;
      }
    }
    caches.clear();
  }
  clear();
}

CMemoryManager::ThreadCache* CMemoryManager::threadCache() {
  if (CThreadCaches::ended) return nullptr;
  if (ThreadCache* cache = threadCaches.find(id)) return cache;
  auto cache = std::make_shared<ThreadCache>();
  cache->manager = this;
  {
    std::lock_guard<std::mutex> guard(cachesMutex);
    cache->shared = closing;
    std::erase_if(caches, [](const std::shared_ptr<ThreadCache>& c) { return c->abandoned.load(); });
    caches.push_back(cache);
  }
  CThreadCaches::Slot& slot = threadCaches.freeSlot();
  slot.id = id;
  slot.cache = std::move(cache);
  return slot.cache.get();
}

int32_t CMemoryManager::sizeClassOf(int32_t n) {
  // Negative sizes are treated as 0.
  if (n <= 1) return 0;
  return static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(n))) - 1;
}

P<IMemoryBlock> CMemoryManager::getBlock(int32_t n) {
  n = std::max(n, 0);
  int32_t k = sizeClassOf(n);
  if (k >= bucketCount) return CMemoryBlock::create(n);

  CCachedMemoryBlock* block = nullptr;
  ThreadCache* cache = k < ThreadCachedClasses ? threadCache() : nullptr;
  // The block about to be handed out is counted first, in the same lock
  // as the cache's stack where it can.
  bool counted = false;
  if (cache) {
    cache->lock.lock();
    if (!cache->shared) {
      ++cache->blocksOut;
      counted = true;
    }
    block = cache->heads[k];
    if (block) {
      cache->heads[k] = block->next;
      --cache->depth[k];
      cache->bytes.store(cache->bytes.load(std::memory_order_relaxed) - (uint32_t{1} << k),
                         std::memory_order_relaxed);
    }
    cache->lock.unlock();
  }
  if (!counted) countShared(1);
  if (block) {
    // The cache's lock orders this with the release that pooled it.
    block->refCount.store(1, std::memory_order_relaxed);
    block->next = nullptr;
    block->setSize(n);
    block->manager = this;
    return P<IMemoryBlock>(block, adoptRef);
  }
  {
    Bucket& bucket = buckets[k];
    BucketLock lock(bucket.mutex.get());
    if (bucket.head) {
      block = bucket.head;
      // A pooled block has no references (0 to 1); the bucket lock orders
      // this with the release that pooled it.
      block->refCount.store(1, std::memory_order_relaxed);
      bucket.head = block->next;
      block->next = nullptr;
      block->setSize(n);
      block->manager = this;
      cachedSize.fetch_sub(uint32_t{1} << k);
    }
  }
  if (block) return P<IMemoryBlock>(block, adoptRef);
  try {
    // Made without a manager, so that its constructor counts nothing: it
    // is counted already.
    P<CCachedMemoryBlock> made = CCachedMemoryBlock::create(nullptr, n, k);
    made->manager = this;
    return made;
  } catch (...) {
    // The caller holds an owner's reference or a block, so this is not the last.
    count(counted ? cache : nullptr, -1);
    throw;
  }
}

void CMemoryManager::giveBack(CCachedMemoryBlock* block) {
  int32_t k = block->sizeClass;
  block->manager = nullptr;
  ThreadCache* cache = k < ThreadCachedClasses && k < bucketCount ? threadCache() : nullptr;
  bool counted = false;
  bool kept = false;
  if (cache) {
    cache->lock.lock();
    if (!cache->shared) {
      --cache->blocksOut;
      counted = true;
    }
    if (k >= 0 && cache->depth[k] < ThreadCacheDepth) {
      block->next = cache->heads[k];
      cache->heads[k] = block;
      ++cache->depth[k];
      cache->bytes.store(cache->bytes.load(std::memory_order_relaxed) + (uint32_t{1} << k),
                         std::memory_order_relaxed);
      kept = true;
    }
    cache->lock.unlock();
  }
  if (!kept) {
    if (k < 0 || k >= bucketCount) {
      // A block of a class this pool does not keep is simply deleted.
      delete block;
    } else {
      pushToBucket(block);
      if (cachedSize.load() > cacheLimit) clear();
    }
  }
  // Last: this may be the block that the manager waited for.
  if (!counted && countShared(-1)) delete this;
}

void CMemoryManager::blockTaken() { count(threadCache(), 1); }

void CMemoryManager::blockDropped() {
  if (count(threadCache(), -1)) delete this;
}

bool CMemoryManager::count(ThreadCache* cache, int64_t delta) {
  if (cache) {
    cache->lock.lock();
    bool counted = !cache->shared;
    if (counted) cache->blocksOut += delta;
    cache->lock.unlock();
    if (counted) return false;
  }
  return countShared(delta);
}

bool CMemoryManager::countShared(int64_t delta) {
  return sharedBlocksOut.fetch_add(delta, std::memory_order_acq_rel) + delta == 0;
}

void CMemoryManager::deleteThis() {
  {
    std::lock_guard<std::mutex> guard(cachesMutex);
    closing = true;
    for (auto& cache : caches) {
      cache->lock.lock();
      if (!cache->shared) {
        cache->shared = true;
        if (cache->blocksOut != 0) sharedBlocksOut.fetch_add(cache->blocksOut, std::memory_order_acq_rel);
        cache->blocksOut = 0;
      }
      cache->lock.unlock();
    }
  }
  if (countShared(-OpenBias)) delete this;
}

void CMemoryManager::pushToBucket(CCachedMemoryBlock* block) {
  int32_t k = block->sizeClass;
  {
    Bucket& bucket = buckets[k];
    BucketLock lock(bucket.mutex.get());
    block->next = bucket.head;
    bucket.head = block;
  }
  cachedSize.fetch_add(uint32_t{1} << k);
}

uint32_t CMemoryManager::getCachedSize() {
  uint32_t total = cachedSize.load();
  std::lock_guard<std::mutex> guard(cachesMutex);
  for (auto& cache : caches) total += cache->bytes.load(std::memory_order_relaxed);
  return total;
}

void CMemoryManager::clear() {
  {
    std::lock_guard<std::mutex> guard(cachesMutex);
    for (auto& cache : caches) {
      cache->lock.lock();
      CCachedMemoryBlock* all = cache->takeAll();
      cache->lock.unlock();
      while (all) {
        CCachedMemoryBlock* following = all->next;
        delete all;
        all = following;
      }
    }
  }
  for (int32_t k = 0; k < bucketCount; ++k) {
    Bucket& bucket = buckets[k];
    BucketLock lock(bucket.mutex.get());
    uint32_t sum = 0;
    CCachedMemoryBlock* block = bucket.head;
    bucket.head = nullptr;
    while (block) {
      CCachedMemoryBlock* following = block->next;
      block->next = nullptr;
      sum += uint32_t{1} << k;
      delete block;
      block = following;
    }
    cachedSize.fetch_sub(sum);
  }
}

} // namespace veko

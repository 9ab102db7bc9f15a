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

} // namespace

// ---- CCachedMemoryBlock ----

CCachedMemoryBlock::CCachedMemoryBlock(CMemoryManager* owner, int32_t n, int32_t cls)
    : sizeClass(cls), manager(nullptr) {
  // Allocate before taking the manager reference: a failure leaves nothing behind.
  data = new uint8_t[static_cast<size_t>(classCapacity(cls))];
  capacity = classCapacity(cls);
  size = std::clamp(n, 0, capacity);
  manager = owner;
  if (manager) manager->addRef();
}

CCachedMemoryBlock::~CCachedMemoryBlock() {
  delete[] data;
  if (manager) manager->release();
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
      bucketCount(std::clamp(count, 0, MaxBucketCount)) {
  for (int32_t k = 0; k < bucketCount; ++k) buckets[k].mutex = createMutex();
}

CMemoryManager::~CMemoryManager() {
  clear();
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
      addRef();
      cachedSize.fetch_sub(uint32_t{1} << k);
    }
  }
  if (block) return P<IMemoryBlock>(block, adoptRef);
  return CCachedMemoryBlock::create(this, n, k);
}

void CMemoryManager::giveBack(CCachedMemoryBlock* block) {
  // The block's reference on this manager is taken over as the reference
  // that keeps the manager alive for the rest of the call, and given up at
  // its end, instead of adding one and releasing two.
  P<CMemoryManager> keepAlive(this, adoptRef);
  int32_t k = block->sizeClass;
  if (k < 0 || k >= bucketCount) {
    // A block of a class this pool does not keep is simply deleted.
    block->manager = nullptr;
    delete block;
    return;
  }
  {
    Bucket& bucket = buckets[k];
    BucketLock lock(bucket.mutex.get());
    block->next = bucket.head;
    bucket.head = block;
    block->manager = nullptr;
  }
  uint32_t now = cachedSize.fetch_add(uint32_t{1} << k) + (uint32_t{1} << k);
  if (now > cacheLimit) clear();
}

void CMemoryManager::clear() {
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

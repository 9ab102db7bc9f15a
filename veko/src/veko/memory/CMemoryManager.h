#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "veko/memory/CMemoryBlock.h"
#include "veko/memory/IMemoryManager.h"

namespace veko {

class IMutex;
class CMemoryManager;

// A block whose buffer comes from a memory manager. Its capacity is always
// 2^(sizeClass+1); when its last reference goes it returns to its
// manager's pool instead of being deleted. In use it keeps the manager
// alive (it is counted as a block out, see CMemoryManager); in the pool it
// does not, so the pool never keeps its manager alive.
class CCachedMemoryBlock : public CMemoryBlockBase {
public:
  CCachedMemoryBlock(CMemoryManager* manager, int32_t size, int32_t sizeClass);
  ~CCachedMemoryBlock() override;

  static P<CCachedMemoryBlock> create(CMemoryManager* manager, int32_t size, int32_t sizeClass);

  // Replaces buffer, capacity and class without freeing anything.
  virtual void setBuffer(uint8_t* buffer, int32_t capacity, int32_t sizeClass);

  void setCapacity(int32_t capacity) override;
  void assign(const void* bytes, int32_t count) override;
  void makeWritable() override {}
  void release() override;

  int32_t getSizeClass() const { return sizeClass; }

private:
  friend class CMemoryManager;

  int32_t sizeClass;
  CMemoryManager* manager;
  CCachedMemoryBlock* next = nullptr;
};

// The pool: one bucket per size class, each a stack of pooled blocks under
// its own mutex. Class k serves requests of 2^k to 2^(k+1) - 1 bytes (0
// bytes: class 0); requests beyond the last class get a plain block.
// In front of the buckets each thread keeps a small stack of blocks per
// class of its own, so that a thread that takes and drops blocks shares no
// lock with the others; a thread's blocks go to the buckets when it ends.
// The cached size and clear cover the threads' blocks too.
//
// A manager lives while it has owners or blocks out. Blocks out are not
// counted in the reference count, which every thread would share: each
// thread's cache counts the blocks it hands out and takes back (a block
// may come back on another thread, so a count may go below zero), and a
// shared counter, which starts with a large bias, counts those that pass
// no cache. When the last owner goes, the caches' counts are moved into
// the shared counter, which counts for every thread from then on, and the
// bias is taken off; whoever brings it to zero destroys the manager.
class CMemoryManager : public CObject, public virtual IMemoryManager {
public:
  // At most 30 classes: the buffer of class 29 is 1 GiB.
  explicit CMemoryManager(int32_t bucketCount);
  ~CMemoryManager() override;

  P<IMemoryBlock> getBlock(int32_t size) override;
  void clear() override;
  uint32_t getCachedSize() override;

  // Takes in a block whose count reached 0; called by its release only.
  void giveBack(CCachedMemoryBlock* block);

  // Counts a block made for this manager outside getBlock, or destroyed
  // while in use.
  void blockTaken();
  void blockDropped();

  static int32_t sizeClassOf(int32_t size);

  struct ThreadCache;
  // Gives a thread's cached blocks to the buckets, when the thread ends or
  // lets go of the cache.
  void takeOver(ThreadCache& cache);

private:
  struct Bucket {
    P<IMutex> mutex;
    CCachedMemoryBlock* head = nullptr;
  };

  // This thread's cache of this manager, made on first use.
  ThreadCache* threadCache();
  void pushToBucket(CCachedMemoryBlock* block);
  // Counts blocks out on the shared counter; true when that was the
  // last block of a manager whose owners are gone.
  bool countShared(int64_t delta);
  // The same on the given cache while it counts for itself.
  bool count(ThreadCache* cache, int64_t delta);
  // The last owner is gone: from now on blocks are counted on the shared
  // counter, and the manager goes with its last block.
  void deleteThis() override;

  uint32_t cacheLimit = 0xFFFFFFFFu;
  std::atomic<uint32_t> cachedSize{0};
  std::unique_ptr<Bucket[]> buckets;
  int32_t bucketCount;
  uint64_t id;
  // Blocks out that no cache counts, plus OpenBias while there are owners.
  std::atomic<int64_t> sharedBlocksOut;
  std::mutex cachesMutex;
  std::vector<std::shared_ptr<ThreadCache>> caches;
  // Set under cachesMutex once the last owner is gone.
  bool closing = false;
};

} // namespace veko

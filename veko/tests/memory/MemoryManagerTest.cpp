/*
 * Pins down a manager that hands out memory blocks in power-of-two size classes and pools the
 * released ones for reuse. Releasing the last reference to a block puts it into the pool, and
 * growing a block swaps its buffer for a larger one and pools the old one. getCachedSize makes
 * this visible: a pooled block of class n counts 1 << n, half its capacity. The thread tests move
 * blocks between threads and check that one pool serves them. The lifetime tests count
 * destructions, to show that the manager goes when it has neither owners nor blocks in use.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "veko/base/Cast.h"
#include "veko/errors/CException.h"
#include "veko/memory/CMemoryManager.h"

namespace veko::test {

namespace {

class MemoryManagerTest : public ::testing::Test {
protected:
  // A new manager for each test, so the pool starts empty and the cached sizes are exact.
  P<IMemoryManager> manager = createMemoryManager();
};

// Gives null for a block that does not belong to the pool, which the tests use to tell the two
// kinds apart. The result carries no reference.
CCachedMemoryBlock* cached(const P<IMemoryBlock>& b) {
  return castTo<CCachedMemoryBlock>(b.get());
}

} // namespace

TEST_F(MemoryManagerTest, SizeClassesRoundUpToTheNextPowerOfTwo) {
  struct Case {
    int32_t size, capacity, sizeClass;
  };
  // The capacity is the power of two strictly above the size, 2 << class: 3 gets 4, but 4 gets 8
  // and 1024 gets 2048. Size 0 still gets 2 bytes.
  const Case cases[] = {{0, 2, 0}, {1, 2, 0}, {2, 4, 1}, {3, 4, 1}, {4, 8, 2}, {100, 128, 6}, {1000, 1024, 9}, {1024, 2048, 10}};
  for (const Case& c : cases) {
    P<IMemoryBlock> b = manager->getBlock(c.size);
    // Must stop the test on null, because the size class is read through this pointer below.
    ASSERT_NE(cached(b), nullptr) << c.size;
    EXPECT_EQ(b->getSize(), c.size);
    EXPECT_EQ(b->getCapacity(), c.capacity) << c.size;
    EXPECT_EQ(cached(b)->getSizeClass(), c.sizeClass) << c.size;
  }
}

TEST_F(MemoryManagerTest, ReleasedBlockReturnsToThePoolAndIsReused) {
  P<IMemoryBlock> b = manager->getBlock(100);
  std::memset(b->getData(), 0x5A, 100);
  IMemoryBlock* first = b.get();
  b.reset();
  // 100 bytes take class 6 with 128 bytes, which counts 1 << 6 = 64.
  EXPECT_EQ(manager->getCachedSize(), 64u);

  // Class 6 covers sizes 64 to 127, so 70 fits the block released by the request for 100.
  P<IMemoryBlock> again = manager->getBlock(70);
  EXPECT_EQ(again.get(), first);
  EXPECT_EQ(again->getSize(), 70);
  EXPECT_EQ(again->getData()[69], 0x5A);  // reused buffers are not cleared
  EXPECT_EQ(manager->getCachedSize(), 0u);
}

TEST_F(MemoryManagerTest, BucketIsAStack) {
  P<IMemoryBlock> a = manager->getBlock(10);
  P<IMemoryBlock> b = manager->getBlock(12);
  IMemoryBlock* pa = a.get();
  IMemoryBlock* pb = b.get();
  a.reset();
  b.reset();
  EXPECT_EQ(manager->getCachedSize(), 16u);
  P<IMemoryBlock> first = manager->getBlock(9);
  P<IMemoryBlock> second = manager->getBlock(9);
  // The block released last comes back first.
  EXPECT_EQ(first.get(), pb);
  EXPECT_EQ(second.get(), pa);
}

TEST_F(MemoryManagerTest, OtherClassesAreNotServedFromTheBucket) {
  P<IMemoryBlock> b = manager->getBlock(10);
  IMemoryBlock* pb = b.get();
  b.reset();
  // 16 needs class 4, as class 3 ends at 15. The pooled block of class 3 stays where it is and
  // still counts 8.
  P<IMemoryBlock> bigger = manager->getBlock(16);
  EXPECT_NE(bigger.get(), pb);
  EXPECT_EQ(manager->getCachedSize(), 8u);
}

TEST_F(MemoryManagerTest, RequestsBeyondTheLastClassBypassThePool) {
  // The strictly larger power of two would be 1 << 31, which an int32_t capacity cannot hold. The
  // request gets a plain block, which is not pooled on release.
  P<IMemoryBlock> b = manager->getBlock(1 << 30);
  EXPECT_EQ(cached(b), nullptr);
  EXPECT_NE(castTo<CMemoryBlock>(b.get()), nullptr);
  EXPECT_EQ(b->getSize(), 1 << 30);
  b.reset();
  EXPECT_EQ(manager->getCachedSize(), 0u);
}

TEST_F(MemoryManagerTest, GrowingSwapsBuffersAndPoolsTheOldOne) {
  P<IMemoryBlock> b = manager->getBlock(8);  // class 3, 16 bytes
  std::memcpy(b->getData(), "abcdefgh", 8);
  uint8_t* oldBuffer = b->getData();
  // 100 moves the block to class 6. Its 8 bytes go along, and its old buffer of 16 enters the
  // pool, counting 8.
  b->setCapacity(100);
  EXPECT_EQ(b->getCapacity(), 128);
  EXPECT_EQ(cached(b)->getSizeClass(), 6);
  EXPECT_EQ(b->getSize(), 8);
  EXPECT_EQ(std::memcmp(b->getData(), "abcdefgh", 8), 0);
  EXPECT_EQ(manager->getCachedSize(), 8u);
  // The old 16-byte buffer now serves requests of class 3.
  P<IMemoryBlock> reused = manager->getBlock(15);
  EXPECT_EQ(reused->getData(), oldBuffer);
  EXPECT_EQ(reused->getCapacity(), 16);
}

TEST_F(MemoryManagerTest, SetSizeAndAssignGrowThroughThePool) {
  // Starts with 4 bytes. The 10 assigned need 16, the 2 appended still fit, and the size of 40
  // leads to 64.
  P<IMemoryBlock> b = manager->getBlock(3);
  b->assign("0123456789", 10);
  EXPECT_EQ(b->getSize(), 10);
  EXPECT_EQ(b->getCapacity(), 16);
  EXPECT_EQ(std::memcmp(b->getData(), "0123456789", 10), 0);
  b->append("ab", 2);
  b->setSize(40);
  EXPECT_EQ(b->getCapacity(), 64);
  EXPECT_EQ(std::memcmp(b->getData(), "0123456789ab", 12), 0);
  // Shrinking never gives up the buffer.
  b->setCapacity(2);
  // A plain block would shrink to exactly 2. Here the size is cut to 2, but the buffer keeps its
  // class.
  EXPECT_EQ(b->getCapacity(), 64);
  EXPECT_EQ(b->getSize(), 2);
}

TEST(MemoryManagerSmallTest, GrowingBeyondTheLastClassThrowsCastErrorAndKeepsTheBlock) {
  // With 4, class 3 is still pooled and class 4 is not: 8 bytes get a cached block of 16, while 16
  // bytes get a plain one.
  P<CMemoryManager> small = makeP<CMemoryManager>(4);
  P<IMemoryBlock> b = small->getBlock(8);
  std::memcpy(b->getData(), "abcdefgh", 8);
  uint8_t* buffer = b->getData();
  // 100 bytes need class 6, beyond this manager's classes. The error comes before the block
  // changes, so buffer, capacity and size are as before and nothing has entered the pool.
  EXPECT_THROW(b->setCapacity(100), CCastError);
  EXPECT_EQ(b->getData(), buffer);
  EXPECT_EQ(b->getCapacity(), 16);
  EXPECT_EQ(b->getSize(), 8);
  EXPECT_EQ(small->getCachedSize(), 0u);
  P<IMemoryBlock> plain = small->getBlock(16);
  EXPECT_EQ(cached(plain), nullptr);
}

TEST_F(MemoryManagerTest, ClearEmptiesThePoolButNotBlocksInUse) {
  std::vector<P<IMemoryBlock>> blocks;
  for (int32_t n : {1, 5, 100, 3000}) blocks.push_back(manager->getBlock(n));
  P<IMemoryBlock> kept = manager->getBlock(50);
  blocks.clear();
  // The sizes fall into classes 0, 2, 6 and 11. The block of 50 is still in use and does not
  // count.
  EXPECT_EQ(manager->getCachedSize(), 1u + 4u + 64u + 2048u);
  manager->clear();
  EXPECT_EQ(manager->getCachedSize(), 0u);
  IMemoryBlock* pk = kept.get();
  // A block that was out during clear is pooled as usual on its return: class 5 counts 32 and
  // serves the request for 40.
  kept.reset();
  EXPECT_EQ(manager->getCachedSize(), 32u);
  EXPECT_EQ(manager->getBlock(40).get(), pk);
}

TEST(MemoryManagerLifetimeTest, BlocksInUseKeepTheManagerAlive) {
  P<IMemoryManager> manager = createMemoryManager();
  P<IMemoryBlock> b = manager->getBlock(20);
  // Valid without a reference for as long as the block is out, and no longer.
  IMemoryManager* raw = manager.get();
  manager.reset();
  // The manager lives on through the block; releasing it pools the block
  // and then destroys the manager with its pool.
  b->setSize(200);
  // 20 bytes took class 4 with 32 bytes. Growing to 200 pools that buffer, which counts 16, though
  // no owner is left.
  EXPECT_EQ(raw->getCachedSize(), 16u);
  b.reset();
}

TEST(MemoryManagerThreadTest, AThreadsBlocksOutliveTheThread) {
  P<IMemoryManager> manager = createMemoryManager();
  IMemoryBlock* given = nullptr;
  std::thread([&] {
    P<IMemoryBlock> b = manager->getBlock(100);
    // Noted to compare identities: the same block must come back on the main thread after the
    // thread that pooled it has ended.
    given = b.get();
  }).join();
  EXPECT_EQ(manager->getCachedSize(), 64u);
  EXPECT_EQ(manager->getBlock(70).get(), given);
}

TEST(MemoryManagerThreadTest, ClearAndDestructionReachOtherThreadsCaches) {
  P<IMemoryManager> manager = createMemoryManager();
  // These put the two threads in a fixed order: the worker pools, the main thread clears, the
  // worker pools again, the main thread drops the manager, the worker goes on. After done the
  // worker must not touch the manager, which it captured by reference.
  std::promise<void> pooled, cleared, destroyed, done;
  std::thread worker([&] {
    manager->getBlock(1000).reset();
    pooled.set_value();
    cleared.get_future().wait();
    manager->getBlock(3000).reset();
    done.set_value();
    destroyed.get_future().wait();
    // The thread's cache of the destroyed manager is let go of at its end.
    P<IMemoryManager> other = createMemoryManager();
    other->getBlock(10).reset();
  });
  pooled.get_future().wait();
  EXPECT_EQ(manager->getCachedSize(), 512u);
  manager->clear();
  EXPECT_EQ(manager->getCachedSize(), 0u);
  cleared.set_value();
  done.get_future().wait();
  // Just the block of 3000, class 11. The 512 from before the clear do not come back.
  EXPECT_EQ(manager->getCachedSize(), 2048u);
  manager.reset();
  destroyed.set_value();
  worker.join();
}

TEST(MemoryManagerThreadTest, ManyThreadsShareOnePool) {
  P<IMemoryManager> manager = createMemoryManager();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&manager, t] {
      for (int i = 0; i < 500; ++i) {
        P<IMemoryBlock> b = manager->getBlock((i * 37 + t) % 300);
        if (b->getSize() > 0) b->fill(static_cast<uint8_t>(t));
        // The 10 extra bytes push some blocks over a class boundary, 120 to 130 for instance, so
        // that the threads also swap buffers at the same time.
        b->setSize(b->getSize() + 10);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  manager->clear();
  EXPECT_EQ(manager->getCachedSize(), 0u);
}

// ---- lifetime: a manager lives while it has owners or blocks out ----

namespace {

// Counts its own destructions.
class CountedManager : public CMemoryManager {
public:
  // The counter is held by reference and must outlive the manager. It is atomic because the last
  // release may happen on any thread.
  explicit CountedManager(std::atomic<int>& counter) : CMemoryManager(30), destroyed(counter) {}
  ~CountedManager() override { destroyed.fetch_add(1); }

private:
  std::atomic<int>& destroyed;
};

} // namespace

TEST(MemoryManagerLifetimeTest, BlocksOutOnSeveralThreadsKeepTheManagerUntilTheLastReturns) {
  std::atomic<int> destroyed{0};
  P<IMemoryManager> manager = makeP<CountedManager>(destroyed);
  constexpr int Threads = 3;
  // Sizes from a cached class up to one beyond the threads' caches (2 MiB).
  const int32_t sizes[] = {10, 1000, 70000, 2 << 20};
  std::vector<P<IMemoryBlock>> taken[Threads];
  P<IMemoryBlock> last;
  // One more than the workers, as the main thread takes part. The first meeting ends the taking,
  // the second starts the returning; between the two the workers stand still, and the main thread
  // may change the lists without a lock.
  std::barrier sync(Threads + 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    threads.emplace_back([&, t] {
      for (int32_t n : sizes) taken[t].push_back(manager->getBlock(n));
      sync.arrive_and_wait(); // all taken
      sync.arrive_and_wait(); // the owner is gone
      // Each thread grows and returns the blocks another thread took.
      for (P<IMemoryBlock>& b : taken[(t + 1) % Threads]) {
        // One byte over the capacity forces the next class, 16 to 32 for the smallest, so a buffer
        // is swapped on a thread that did not take the block.
        b->setCapacity(b->getCapacity() + 1);
        b.reset();
      }
    });
  }
  sync.arrive_and_wait();
  // Has to happen before the second meeting, after which a worker empties this list. This one
  // block then keeps the manager alive past the end of the workers.
  last = std::move(taken[1].back());
  taken[1].pop_back();
  IMemoryManager* raw = manager.get();
  manager.reset();
  EXPECT_EQ(destroyed.load(), 0);
  sync.arrive_and_wait();
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(destroyed.load(), 0);
  // The manager still works for the block that keeps it.
  last->setSize(5000);
  EXPECT_GT(raw->getCachedSize(), 0u);
  // The last reference goes on a thread that has neither made the manager nor taken a block, and
  // the manager must still be destroyed, once.
  std::thread([&] { last.reset(); }).join();
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(MemoryManagerLifetimeTest, EndedThreadsHandTheirCountsOn) {
  std::atomic<int> destroyed{0};
  P<IMemoryManager> manager = makeP<CountedManager>(destroyed);
  std::vector<P<IMemoryBlock>> blocks;
  // One thread takes blocks and ends, another drops some of them and ends.
  std::thread([&] {
    for (int i = 0; i < 3; ++i) blocks.push_back(manager->getBlock(100 + i));
  }).join();
  // Drops two of the three blocks on a thread that took none of them. The join before it makes the
  // unlocked vector fine to use here.
  std::thread([&] { blocks.resize(1); }).join();
  manager.reset();
  EXPECT_EQ(destroyed.load(), 0);
  blocks.clear();
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(MemoryManagerLifetimeTest, BlocksMadeDirectlyKeepTheManager) {
  std::atomic<int> destroyed{0};
  P<CMemoryManager> manager = makeP<CountedManager>(destroyed);
  // Made without getBlock, and it must still hold the manager. Class 4 has 32 bytes, enough for
  // the 20.
  P<CCachedMemoryBlock> b = CCachedMemoryBlock::create(manager.get(), 20, 4);
  manager.reset();
  EXPECT_EQ(destroyed.load(), 0);
  std::thread([&] { b.reset(); }).join();
  EXPECT_EQ(destroyed.load(), 1);
}

TEST(MemoryManagerLifetimeTest, ManagerWithoutBlocksGoesWithItsOwner) {
  std::atomic<int> destroyed{0};
  P<IMemoryManager> manager = makeP<CountedManager>(destroyed);
  manager->getBlock(10).reset();
  // Leaves a block in the pool from a second thread as well. Pooled blocks must not hold the
  // manager, or it would outlive its owner here.
  std::thread([&] { manager->getBlock(10).reset(); }).join();
  manager.reset();
  EXPECT_EQ(destroyed.load(), 1);
}

// Threads pass blocks to each other while the owners let go one by one.
TEST(MemoryManagerThreadTest, BlocksCrossThreadsWhileTheOwnersGo) {
  std::atomic<int> destroyed{0};
  P<IMemoryManager> manager = makeP<CountedManager>(destroyed);
  // Stays out until the end, so the count must be 0 until this block goes, however the threads
  // interleave.
  P<IMemoryBlock> kept = manager->getBlock(64);
  constexpr int Threads = 4;
  constexpr int Rounds = 1500;
  std::mutex exchangeMutex;
  std::deque<P<IMemoryBlock>> exchange;
  // Takes the oldest block and adds the given one under one lock. Taking comes first, so a caller
  // does not get its own block back; with an empty queue it gets null. Giving null just takes.
  auto swap = [&](P<IMemoryBlock> give) {
    std::lock_guard<std::mutex> guard(exchangeMutex);
    P<IMemoryBlock> got;
    if (!exchange.empty()) {
      got = std::move(exchange.front());
      exchange.pop_front();
    }
    if (give) exchange.push_back(std::move(give));
    return got;
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < Threads; ++t) {
    // Each thread gets its own reference, copied on the main thread before manager.reset() below.
    // mutable lets the thread drop it.
    threads.emplace_back([&, t, owner = manager] () mutable {
      for (int i = 0; i < Rounds; ++i) {
        P<IMemoryBlock> b = owner->getBlock((i * 37 + t * 11) % 3000 + 1);
        b->getData()[0] = static_cast<uint8_t>(t);
        // Every other round gives the block away; in the rest it returns to the pool at the end of
        // the round.
        P<IMemoryBlock> other = swap((i + t) % 2 ? std::move(b) : nullptr);
        if (other) other->setCapacity(other->getCapacity() + i % 5);
      }
      owner.reset();
      // Without an owner reference the blocks still grow through the pool.
      for (int i = 0; i < Rounds; ++i) {
        P<IMemoryBlock> b = swap(nullptr);
        if (!b) break;
        // The limit keeps a block that goes round the queue from doubling without end.
        if (b->getCapacity() < (1 << 16)) b->setCapacity(b->getCapacity() * 2);
        if (i % 3 == 0) swap(std::move(b));
      }
    });
  }
  manager.reset();
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(destroyed.load(), 0);
  // The threads may have left blocks in the queue. Dropping them does not end the manager, since
  // one block is still out.
  exchange.clear();
  EXPECT_EQ(destroyed.load(), 0);
  kept.reset();
  EXPECT_EQ(destroyed.load(), 1);
}

} // namespace veko::test

/*
 * Checks storage that keeps an integer and an object reference per thread, and above all when
 * those objects are released. Objects that count their own destruction are stored from the test's
 * thread and from short-lived ones, and the count is read after a thread ends, a slot is freed or
 * the storage is destroyed. Further tests work on the slot manager directly, on a variant that
 * holds objects but no integers, and on the process-wide storage.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "veko/base/CObject.h"
#include "veko/errors/CException.h"
#include "veko/threads/CThreadLocalStorage.h"
#include "veko/threads/CThreadLocalStorageThreadId.h"
#include "veko/threads/IThread.h"

namespace veko::test {

namespace {

// Adds one to the shared counter when its last reference goes. The counter is atomic because the
// destructor may run on another thread than the one that reads it.
class CCounted : public CObject {
public:
  explicit CCounted(std::atomic<int>* deaths) : deaths(deaths) {}
  ~CCounted() override { ++*deaths; }

private:
  std::atomic<int>* deaths;
};

class ThreadLocalStorageTest : public ::testing::Test {
protected:
  P<CThreadLocalStorage> storage = makeP<CThreadLocalStorage>();
  std::atomic<int> deaths{0};
};

} // namespace

TEST_F(ThreadLocalStorageTest, ThreadThatSetNothingReadsZeroAndNull) {
  storage->setValue(7);
  // Both locals start with values that the thread has to overwrite, so the 0 and the null can come
  // from the storage alone.
  int32_t value = -1;
  IBase* object = &*storage;
  std::thread([&] {
    value = storage->getValue();
    object = storage->getObject();
  }).join();
  EXPECT_EQ(value, 0);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(storage->getValue(), 7);
}

TEST_F(ThreadLocalStorageTest, EachThreadSeesItsOwnValueAndObject) {
  P<CCounted> mine = makeP<CCounted>(&deaths);
  storage->setValue(1);
  storage->setObject(mine.get());
  int32_t theirValue = 0;
  bool theirObjectIsMine = true;
  std::thread([&] {
    storage->setValue(2);
    P<CCounted> theirs = makeP<CCounted>(&deaths);
    storage->setObject(theirs.get());
    theirValue = storage->getValue();
    // Compared inside the thread, because its object may be gone once the thread has ended.
    theirObjectIsMine = storage->getObject() == mine.get();
  }).join();
  EXPECT_EQ(theirValue, 2);
  EXPECT_FALSE(theirObjectIsMine);
  EXPECT_EQ(storage->getValue(), 1);
  EXPECT_EQ(storage->getObject(), static_cast<IBase*>(mine.get()));
}

TEST_F(ThreadLocalStorageTest, SetObjectReleasesThePreviousOne) {
  // The temporary reference ends with this statement. A count still at 0 afterwards shows that the
  // storage holds a reference of its own.
  storage->setObject(makeP<CCounted>(&deaths).get());
  EXPECT_EQ(deaths, 0);
  storage->setObject(nullptr);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(storage->getObject(), nullptr);
}

TEST_F(ThreadLocalStorageTest, ObjectOfAThreadManagerThreadIsReleasedBeforeJoinReturns) {
  struct SBody {
    CThreadLocalStorage* storage;
    std::atomic<int>* deaths;
    // Once this returns, the storage is the sole holder, so the count can reach 1 only when the
    // thread's entry is dropped.
    void run() { storage->setObject(makeP<CCounted>(deaths).get()); }
  };
  SBody body{storage.get(), &deaths};
  SThreadStart start;
  start.method = [&body] { body.run(); };
  P<IThread> thread = getThreadManager()->createThread(start);
  thread->join(0);
  EXPECT_EQ(deaths, 1);
}

TEST_F(ThreadLocalStorageTest, ObjectOfAHostThreadIsReleasedWhenItEnds) {
  // This thread is not made by the thread manager and the test reports no end for it, so its end
  // must be noticed without help.
  std::thread([&] {
    storage->setValue(5);
    storage->setObject(makeP<CCounted>(&deaths).get());
  }).join();
  EXPECT_EQ(deaths, 1);
}

TEST_F(ThreadLocalStorageTest, ThreadEndedOfTheCallingThreadDropsItsEntries) {
  std::thread([&] {
    storage->setObject(makeP<CCounted>(&deaths).get());
    // Drops the entries while the thread is still running: the first object dies here, the one
    // stored afterwards at the thread's end, which makes 2.
    getThreadLocalStorageManager()->threadEnded(CThreadLocalStorageManager::CallingThread);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(storage->getObject(), nullptr);
    // A later store makes a new record, dropped again at the thread's end.
    storage->setObject(makeP<CCounted>(&deaths).get());
  }).join();
  EXPECT_EQ(deaths, 2);
}

TEST_F(ThreadLocalStorageTest, DestroyingTheStorageReleasesEveryThreadsObject) {
  storage->setObject(makeP<CCounted>(&deaths).get());
  // The storing thread is still alive, so the release can come only from the storage going away.
  storage = nullptr;
  EXPECT_EQ(deaths, 1);
}

TEST(ThreadLocalStorageManagerTest, FreedSlotIndicesComeBackWhenTheCountFallsOverThem) {
  // A manager of its own starts numbering at 0, whatever slots the process-wide one has handed
  // out.
  P<CThreadLocalStorageManager> manager = makeP<CThreadLocalStorageManager>();
  EXPECT_EQ(manager->allocateSlot(), 0);
  EXPECT_EQ(manager->allocateSlot(), 1);
  EXPECT_EQ(manager->allocateSlot(), 2);
  manager->setValue(1, 11);
  // The value 11 is cleared at once, but index 1 cannot be handed out again while 2 above it is in
  // use. Freeing 2 takes the count from 3 down to 1, so the next two allocations give 1 and 2.
  manager->freeSlot(1); // marked: 2 is still in use
  EXPECT_EQ(manager->getValue(1), 0);
  manager->freeSlot(2); // the count falls past the mark of 1
  EXPECT_EQ(manager->allocateSlot(), 1);
  EXPECT_EQ(manager->allocateSlot(), 2);
  manager->freeSlot(2);
  EXPECT_EQ(manager->allocateSlot(), 2);
}

TEST(ThreadLocalStorageManagerTest, ReusedIndexStartsClearInEveryThread) {
  P<CThreadLocalStorageManager> manager = makeP<CThreadLocalStorageManager>();
  std::atomic<int> deaths{0};
  int32_t slot = manager->allocateSlot();
  manager->setValue(slot, 3);
  manager->setObject(slot, makeP<CCounted>(&deaths).get());
  manager->freeSlot(slot);
  // The object goes when the slot is freed, not when its index is next handed out.
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(manager->allocateSlot(), slot);
  EXPECT_EQ(manager->getValue(slot), 0);
  EXPECT_EQ(manager->getObject(slot), nullptr);
}

TEST(ThreadLocalStorageThreadIdTest, HoldsObjectsOnly) {
  P<CThreadLocalStorageThreadId> storage = makeP<CThreadLocalStorageThreadId>();
  EXPECT_THROW(storage->getValue(), CMethodNotImplementedError);
  EXPECT_THROW(storage->setValue(1), CMethodNotImplementedError);
}

TEST(ThreadLocalStorageThreadIdTest, ThreadsSeeOnlyTheirOwnObjects) {
  P<CThreadLocalStorageThreadId> storage = makeP<CThreadLocalStorageThreadId>();
  std::atomic<int> deaths{0};
  P<CCounted> mine = makeP<CCounted>(&deaths);
  storage->setObject(mine.get());
  IBase* seenByOther = &*mine;
  IBase* otherAfterNull = &*mine;
  std::thread([&] {
    seenByOther = storage->getObject();
    storage->setObject(makeP<CCounted>(&deaths).get());
    // Storing null releases this thread's object, which brings the count to 1, and leaves the
    // other thread's entry alone.
    storage->setObject(nullptr);
    otherAfterNull = storage->getObject();
  }).join();
  EXPECT_EQ(seenByOther, nullptr);
  EXPECT_EQ(otherAfterNull, nullptr);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(storage->getObject(), static_cast<IBase*>(mine.get()));
}

TEST(ThreadLocalStorageSingletonTest, ProcessWideStorageKeepsPerThreadObjects) {
  std::atomic<int> deaths{0};
  // This storage outlives the test, so the object must be gone by the join, while the local
  // counter it points to still exists.
  std::thread([&] { getThreadLocalStorage()->setObject(makeP<CCounted>(&deaths).get()); }).join();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(getThreadLocalStorage()->getObject(), nullptr);
}

} // namespace veko::test

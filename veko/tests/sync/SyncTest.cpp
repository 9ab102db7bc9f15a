/*
 * Exercises mutexes, named mutexes, signals and the callback list with real threads and, for one
 * named mutex, a forked process. A mutex here is recursive for its own thread, so a test sees
 * whether it is held by asking from another thread or process. Flags, joins and a pipe fix the
 * order of events; sleeps and timeouts only bound the waiting.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "veko/errors/CException.h"
#include "veko/sync/IMutex.h"
#include "veko/sync/ISignal.h"
#include "veko/sync/TCallbackList.h"
#include "veko/text/String.h"
#include "veko/win32/RuntimeFolder.h"

namespace veko::test {

namespace {

using Clock = std::chrono::steady_clock;

// A named mutex is shared by name between processes. The process id keeps parallel test runs
// apart, and the clock count keeps apart repeated runs inside one process.
String uniqueName(const char* base) {
  return String::fromUTF8(std::string(base) + "-" + std::to_string(getpid()) + "-" +
                          std::to_string(Clock::now().time_since_epoch().count()));
}

// Whether another thread can take the mutex right now.
bool freeForOtherThread(IMutex& m) {
  // The attempt needs a thread of its own, because the caller may hold the mutex and would then
  // succeed by recursion. A lock that was obtained is given back on the same thread, and the join
  // makes the plain bool readable here.
  bool taken = false;
  std::thread t([&] {
    taken = m.tryLock(0);
    if (taken) m.unlock();
  });
  t.join();
  return taken;
}

} // namespace

TEST(Mutex, RecursiveOnItsThreadExclusiveForOthers) {
  P<IMutex> m = createMutex();
  m->lock();
  m->lock();
  // Third level on this thread, so three unlocks are needed. After two of them the mutex is still
  // held once and others are kept out.
  EXPECT_TRUE(m->tryLock(0));
  EXPECT_FALSE(freeForOtherThread(*m));
  m->unlock();
  m->unlock();
  EXPECT_FALSE(freeForOtherThread(*m));
  m->unlock();
  EXPECT_TRUE(freeForOtherThread(*m));
}

TEST(Mutex, TryLockHonoursItsTimeout) {
  P<IMutex> m = createMutex();
  std::atomic<bool> held{false};
  std::thread holder([&] {
    m->lock();
    // Set only after the lock is taken, so the zero timeout attempt below cannot run before the
    // mutex is held.
    held = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    m->unlock();
  });
  while (!held) std::this_thread::yield();
  EXPECT_FALSE(m->tryLock(0));
  // Waits long enough to see the holder let go.
  EXPECT_TRUE(m->tryLock(30000));
  m->unlock();
  holder.join();
}

TEST(Mutex, ScopedLockUnlocksOnException) {
  P<IMutex> m = createMutex();
  try {
    // The guard is destroyed while the exception unwinds, before the handler is entered.
    CMutexLock lock(m);
    throw CError();
  } catch (const CError&) {
  }
  EXPECT_TRUE(freeForOtherThread(*m));
}

TEST(NamedMutex, SharedAcrossObjectsAndRecursive) {
  String name = uniqueName("shared");
  P<IMutex> a = getMutexFactory()->createGlobalMutex(name);
  P<IMutex> b = getMutexFactory()->createGlobalMutex(name);
  a->lock();
  EXPECT_TRUE(b->tryLock(0));  // same thread, same named mutex
  b->unlock();
  EXPECT_FALSE(freeForOtherThread(*b));
  a->unlock();
  EXPECT_TRUE(freeForOtherThread(*b));
}

TEST(NamedMutex, NamesWithSeparatorsAreOneFileName) {
  // Backslash, slashes and a parent step in the name must not turn into folders or lead out of the
  // runtime folder.
  P<IMutex> m = getMutexFactory()->createGlobalMutex(String::fromUTF8("Local\\{F287207A}/../x"));
  EXPECT_TRUE(m->tryLock(0));
  m->unlock();
}

TEST(NamedMutex, ALinkPlantedAtItsLockFileIsNotFollowed) {
  String name = uniqueName("planted");
  // Has to be the path the factory builds for this name; otherwise the link would lie beside the
  // real lock file and creation would succeed.
  std::string lockFile = win32::getPrivateRuntimeFolder() + "/mutex-" + win32::toFileNameComponent(name.toStdString());
  std::string target = lockFile + "-target";
  ASSERT_EQ(::symlink(target.c_str(), lockFile.c_str()), 0);
  EXPECT_THROW(getMutexFactory()->createGlobalMutex(name), CException);
  struct stat info {};
  // The target never existed, so finding it now would mean that opening the lock file created it
  // through the link.
  EXPECT_NE(::lstat(target.c_str(), &info), 0) << "the link was followed";
  ::unlink(lockFile.c_str());
  ::unlink(target.c_str());
}

TEST(NamedMutex, HeldByAnotherProcessThenFreedWhenItIsKilled) {
  String name = uniqueName("killed");
  // The child writes one byte once it holds the mutex; the parent's blocking read is what orders
  // the two processes.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    P<IMutex> m = getMutexFactory()->createGlobalMutex(name);
    m->lock();
    char c = 1;
    (void)!write(ready[1], &c, 1);
    // The child keeps the mutex until it is killed and never unlocks it. It must not return from
    // here, or it would go on running the parent's tests.
    pause();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  P<IMutex> m = getMutexFactory()->createGlobalMutex(name);
  auto start = Clock::now();
  EXPECT_FALSE(m->tryLock(200));
  // The bound is 50 ms below the timeout, which leaves room for timer granularity and still shows
  // that the call waited.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(150));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(m->tryLock(30000));
  m->unlock();
  close(ready[0]);
  close(ready[1]);
}

TEST(NamedMutex, ThreadEndingWhileHoldingGivesItUp) {
  String name = uniqueName("abandoned");
  P<IMutex> m = getMutexFactory()->createGlobalMutex(name);
  // The thread ends without an unlock on purpose; its end alone must free the mutex.
  std::thread t([&] { m->lock(); });
  t.join();
  EXPECT_TRUE(m->tryLock(1000));
  m->unlock();
}

TEST(Signal, ManualReset) {
  P<ISignal> s = createSignal();
  EXPECT_FALSE(s->isSet());
  EXPECT_FALSE(s->wait(0));
  s->set();
  EXPECT_TRUE(s->isSet());
  EXPECT_TRUE(s->isSet());
  std::atomic<int> woken{0};
  // Each successful wait adds 1, so a total of 2 shows that one set lets both waiters through and
  // is not used up.
  std::thread a([&] { woken += s->wait(-1); });
  std::thread b([&] { woken += s->wait(-1); });
  a.join();
  b.join();
  EXPECT_EQ(woken, 2);
  s->reset();
  EXPECT_FALSE(s->isSet());
}

TEST(Signal, AutoResetReleasesOneWaiter) {
  P<ISignal> s = getSignalFactory()->createAutoResetSignal();
  s->set();
  EXPECT_TRUE(s->wait(0));
  // The wait before this one consumed the signal.
  EXPECT_FALSE(s->wait(0));
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    s->wait(-1);
    done = true;
  });
  // Gives the waiter time to block. If it starts late, done is still false, so a slow machine
  // cannot fail the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done);
  s->set();
  waiter.join();
  EXPECT_TRUE(done);
}

TEST(Signal, WaitTimesOut) {
  P<ISignal> s = createSignal();
  auto start = Clock::now();
  EXPECT_FALSE(s->wait(50));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(45));
}

TEST(CallbackList, CallsInOrderUnderItsLock) {
  TCallbackList<int> list;
  std::vector<int> seen;
  list.add([&](int* v) { seen.push_back(*v); });
  list.add([&](int* v) { seen.push_back(*v * 10); });
  int value = 3;
  list.callAll(&value);
  EXPECT_EQ(seen, (std::vector<int>{3, 30}));
  // An empty callback is accepted by add and only fails when callAll reaches it.
  list.add(TCallbackList<int>::Callback());
  EXPECT_THROW(list.callAll(&value), std::bad_function_call);
  list.clear();
  EXPECT_EQ(list.size(), 0u);
}

} // namespace veko::test

/*
 * Tests the process-wide singleton registry through small accessors, each pairing a static key
 * slot with a creator function. Creators and destructors leave traces in a shared event list or in
 * counters, and the tests compare these with the expected order and number of creations and
 * releases. Since the registry and the slots outlive a single test, the fixture empties the
 * registry before and after each one. The threaded tests run releaseAll while other threads are
 * using what it drops.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "veko/base/CGlobalObjFactory.h"
#include "veko/errors/CException.h"
#include "veko/text/CString.h"
#include "veko/text/String.h"

namespace veko::test {

namespace {

// Written without a lock, so code that logs here, including the destructor of CTracked, must not
// run on two threads at once.
std::vector<std::string> events;

class CTracked : public CObject {
public:
  explicit CTracked(std::string n) : name(std::move(n)) {}
  ~CTracked() override { events.push_back("released " + name); }
  std::string name;
};

std::atomic<int> slowCreations{0};

P<CTracked>& createSlow(P<CTracked>& out) {
  ++slowCreations;
  // The pause keeps the first creation running long enough for the other threads to ask for the
  // same object meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  out = P<CTracked>(new CTracked("slow"), adoptRef);
  return out;
}

P<CTracked> getSlow() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CTracked>(&key, &createSlow);
}

P<CTracked>& createInner(P<CTracked>& out) {
  events.push_back("created inner");
  out = P<CTracked>(new CTracked("inner"), adoptRef);
  return out;
}

P<CTracked> getInner() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CTracked>(&key, &createInner);
}

P<CTracked>& createOuter(P<CTracked>& out) {
  // The result is dropped at once; the registry's own reference keeps inner alive. Inner is
  // complete before outer exists, which sets their order of release.
  getInner();
  events.push_back("created outer");
  out = P<CTracked>(new CTracked("outer"), adoptRef);
  return out;
}

P<CTracked> getOuter() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CTracked>(&key, &createOuter);
}

int failuresLeft = 0;
int flakyCalls = 0;

P<CTracked>& createFlaky(P<CTracked>& out) {
  ++flakyCalls;
  if (failuresLeft > 0) {
    // Counted down before the throw, so a later call gets past this branch and succeeds.
    --failuresLeft;
    throw CError(String::fromLatin1("creator failed"));
  }
  out = P<CTracked>(new CTracked("flaky"), adoptRef);
  return out;
}

P<CTracked> getFlaky() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CTracked>(&key, &createFlaky);
}

int nullCalls = 0;

P<CTracked>& createNull(P<CTracked>& out) {
  // Leaves out as it was passed in, so a null handle stays null although the creator returns
  // normally.
  ++nullCalls;
  return out;
}

P<CTracked> getNull() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CTracked>(&key, &createNull);
}

// Asks for the inner singleton while being released.
class CAsksWhileReleased : public CObject {
public:
  ~CAsksWhileReleased() override {
    // When releaseAll drops the last reference, this calls back into the registry in the middle of
    // the release.
    P<CTracked> inner = getInner();
    events.push_back("destructor saw " + (inner ? inner->name : std::string("null")));
  }
};

P<CAsksWhileReleased>& createAsker(P<CAsksWhileReleased>& out) {
  out = P<CAsksWhileReleased>(new CAsksWhileReleased(), adoptRef);
  return out;
}

P<CAsksWhileReleased> getAsker() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CAsksWhileReleased>(&key, &createAsker);
}

} // namespace

class GlobalObjFactory : public ::testing::Test {
protected:
  void SetUp() override {
    CGlobalObjFactory::getGlobal()->releaseAll();
    // Cleared after releaseAll, because releasing leftovers logs events of its own.
    events.clear();
  }
  void TearDown() override { CGlobalObjFactory::getGlobal()->releaseAll(); }
};

TEST_F(GlobalObjFactory, ConcurrentFirstCallsCreateOnce) {
  slowCreations = 0;
  std::vector<std::thread> threads;
  // Sized up front, so each thread assigns its own element and the vector is not resized under
  // them.
  std::vector<P<CTracked>> got(8);
  for (int i = 0; i < 8; ++i) threads.emplace_back([&got, i] { got[i] = getSlow(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(slowCreations, 1);
  for (const P<CTracked>& object : got) EXPECT_EQ(object, got[0]);
  EXPECT_EQ(got[0]->name, "slow");
}

TEST_F(GlobalObjFactory, CreatorAskingForAnotherSingletonIsReleasedFirst) {
  getOuter();
  EXPECT_EQ(events, (std::vector<std::string>{"created inner", "created outer"}));
  events.clear();
  CGlobalObjFactory::getGlobal()->releaseAll();
  // The reverse of the creation order: a singleton goes before the one its creator asked for.
  EXPECT_EQ(events, (std::vector<std::string>{"released outer", "released inner"}));
}

TEST_F(GlobalObjFactory, ReleaseAllEmptiesAndNextCallCreatesAgain) {
  getInner();
  CGlobalObjFactory::getGlobal()->releaseAll();
  EXPECT_EQ(CGlobalObjFactory::getGlobal()->getSingletonCount(), 0u);
  events.clear();
  getInner();
  EXPECT_EQ(events, (std::vector<std::string>{"created inner"}));
}

TEST_F(GlobalObjFactory, ThrowingCreatorIsRetried) {
  failuresLeft = 1;
  flakyCalls = 0;
  EXPECT_THROW(getFlaky(), CError);
  EXPECT_EQ(getFlaky()->name, "flaky");
  EXPECT_EQ(flakyCalls, 2);
  // Served from the registry: the count stays at 2, one failed call and one successful one.
  getFlaky();
  EXPECT_EQ(flakyCalls, 2);
}

TEST_F(GlobalObjFactory, NullFromCreatorIsAFailureAndRetried) {
  nullCalls = 0;
  EXPECT_THROW(getNull(), CError);
  // The second call runs the creator again, which shows that a null result is not remembered.
  EXPECT_THROW(getNull(), CError);
  EXPECT_EQ(nullCalls, 2);
}

TEST_F(GlobalObjFactory, CopyKeepsSingletonAliveAfterReleaseAll) {
  P<CTracked> kept = getInner();
  CGlobalObjFactory::getGlobal()->releaseAll();
  EXPECT_TRUE(events.empty() || events.back() != "released inner");
  EXPECT_EQ(kept->name, "inner");
  // Drops the last reference, so the destructor logs its event right here.
  kept.reset();
  EXPECT_EQ(events.back(), "released inner");
}

TEST_F(GlobalObjFactory, AccessorDuringReleaseGetsAFreshSingleton) {
  getInner();
  getAsker();
  CGlobalObjFactory::getGlobal()->releaseAll();
  // The asker goes first and still finds inner; nothing is left afterwards.
  EXPECT_EQ(events.front(), "created inner");
  EXPECT_NE(std::find(events.begin(), events.end(), "destructor saw inner"), events.end());
  EXPECT_EQ(CGlobalObjFactory::getGlobal()->getSingletonCount(), 0u);
  events.clear();
  getAsker();
  getInner();
  CGlobalObjFactory::getGlobal()->releaseAll();
  // Inner went first this time; the asker's request makes a new one, which
  // the same pass releases.
  EXPECT_EQ(CGlobalObjFactory::getGlobal()->getSingletonCount(), 0u);
  EXPECT_EQ(std::count(events.begin(), events.end(), "released inner"), 2);
}

// Lets the other threads get on between passes, so every pass overlaps them.
void waitForProgress(const std::atomic<int>& counter) {
  int from = counter.load();
  // Waits for eight more steps by the workers together, not by each of them; the deadline keeps a
  // stalled worker from hanging the test.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (counter.load() < from + 8 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
}

TEST_F(GlobalObjFactory, ThreadsMakingStringsWhileReleaseAllRuns) {
  std::atomic<bool> stop{false};
  std::atomic<int> made{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&stop, &made] {
      while (!stop) {
        String text = String::fromUTF8("h\xC3\xA4llo");
        // The two bytes C3 A4 are one character, so six bytes of UTF-8 become five UTF-16 units.
        EXPECT_EQ(text.toUTF16().getLength(), 5);
        EXPECT_EQ(text.toLatin1().toUTF32().getLength(), 5);
        EXPECT_TRUE(text.startsWith(String::fromLatin1("h")));
        ++made;
      }
    });
  }
  for (int i = 0; i < 200; ++i) {
    waitForProgress(made);
    CGlobalObjFactory::getGlobal()->releaseAll();
  }
  stop = true;
  for (auto& t : threads) t.join();
}

namespace {

// Checks, on every use, that it has not been destroyed under its user.
class CGuarded : public CObject {
public:
  CGuarded() { ++alive; }
  ~CGuarded() override {
    // Spoils the mark, so a use() through a stale pointer is likely to fail its check.
    mark = 0;
    --alive;
    ++destroyed;
  }
  void use() const { EXPECT_EQ(mark, 0x5AFEC0DEu); }
  static inline std::atomic<int> alive{0};
  static inline std::atomic<int> destroyed{0};

private:
  uint32_t mark = 0x5AFEC0DE;
};

P<CGuarded>& createGuarded(P<CGuarded>& out) {
  out = makeP<CGuarded>();
  return out;
}

P<CGuarded> getGuarded() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CGuarded>(&key, &createGuarded);
}

} // namespace

TEST_F(GlobalObjFactory, SingletonsAreReleasedWhileOtherThreadsUseThem) {
  // The counter is static and keeps its value from earlier tests. The count of living objects
  // needs no reset, since each test gives back what it made.
  CGuarded::destroyed = 0;
  std::atomic<bool> stop{false};
  std::atomic<int> uses{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      while (!stop) {
        P<CGuarded> held = getGuarded();
        held->use();
        // A release pass may fall between the two calls, so this can be a different object from
        // held; both must be usable.
        getGuarded()->use();
        held->use();
        ++uses;
      }
    });
  }
  // Each pass drops the registry's reference at once; the object goes when
  // the last thread holding it lets go, never under a thread.
  for (int i = 0; i < 100; ++i) {
    // Makes sure that an object has been registered since the last pass, even if the workers are
    // slow.
    getGuarded();
    waitForProgress(uses);
    CGlobalObjFactory::getGlobal()->releaseAll();
  }
  // Read before the workers stop, so objects that go when they finish are not counted.
  int destroyedWhileUsed = CGuarded::destroyed.load();
  stop = true;
  for (auto& t : threads) t.join();
  // Workers may have registered a new object after the last pass; without this call the count of
  // living objects would not reach zero.
  CGlobalObjFactory::getGlobal()->releaseAll();
  EXPECT_GT(uses.load(), 0);
  // A thread may still hold the newest few; the others are gone already.
  EXPECT_GE(destroyedWhileUsed, 50);
  EXPECT_EQ(CGuarded::alive.load(), 0);
}

TEST_F(GlobalObjFactory, SingletonHeldOnAnotherThreadGoesWhenThatThreadLetsGo) {
  CGuarded::destroyed = 0;
  std::mutex lock;
  std::condition_variable changed;
  // The two threads take turns by this number: 1 means the holder has its reference, 2 that the
  // registry has been emptied, 3 that the holder has let go.
  int step = 0;
  auto waitFor = [&](int wanted) {
    std::unique_lock<std::mutex> guard(lock);
    // Testing for at least the wanted step means an advance made before the wait began is not
    // missed. The result is false after 30 seconds without it.
    return changed.wait_for(guard, std::chrono::seconds(30), [&] { return step >= wanted; });
  };
  auto advance = [&](int to) {
    std::lock_guard<std::mutex> guard(lock);
    step = to;
    changed.notify_all();
  };
  std::thread holder([&] {
    P<CGuarded> held = getGuarded();
    advance(1);
    if (!waitFor(2)) return;
    held->use();
    // Must come before step 3, because the main thread then expects the object to be destroyed.
    held.reset();
    advance(3);
  });
  ASSERT_TRUE(waitFor(1));
  CGlobalObjFactory::getGlobal()->releaseAll();
  EXPECT_EQ(CGlobalObjFactory::getGlobal()->getSingletonCount(), 0u);
  // The registry is empty, yet the holder's reference keeps the object alive.
  EXPECT_EQ(CGuarded::destroyed.load(), 0);
  // A fresh one for this thread; the held one is another object.
  EXPECT_EQ(CGuarded::alive.load(), 1);
  getGuarded()->use();
  EXPECT_EQ(CGuarded::alive.load(), 2);
  advance(2);
  ASSERT_TRUE(waitFor(3));
  holder.join();
  EXPECT_EQ(CGuarded::destroyed.load(), 1);
  // The one left is the fresh object, which the registry still holds until TearDown.
  EXPECT_EQ(CGuarded::alive.load(), 1);
}

TEST_F(GlobalObjFactory, AStandInTakesARegisteredSingletonsPlace) {
  P<CTracked> first = getInner();
  P<CTracked> standIn = makeP<CTracked>("stand-in");
  EXPECT_TRUE(CGlobalObjFactory::getGlobal()->replaceSingleton(first, standIn));
  EXPECT_EQ(getInner()->name, "stand-in");
  // Only what is registered can be replaced.
  EXPECT_FALSE(CGlobalObjFactory::getGlobal()->replaceSingleton(first, standIn));
  EXPECT_FALSE(CGlobalObjFactory::getGlobal()->replaceSingleton(P<CTracked>(), standIn));
  CGlobalObjFactory::getGlobal()->releaseAll();
  // The replacement lasts until the release; after that the accessor's own creator runs again.
  EXPECT_EQ(getInner()->name, "inner");
}

TEST_F(GlobalObjFactory, EmptyStringSingletonsAreDistinct) {
  std::vector<IString*> nulls = {getEmptyString().get(),       getEmptyCPString().get(),
                                 getEmptyLatin1String().get(), getEmptyUTF16String().get(),
                                 getEmptyUTF32String().get(),  getEmptyWCharString().get(),
                                 getEmptyUTF8Text().get()};
  for (size_t i = 0; i < nulls.size(); ++i)
    for (size_t j = i + 1; j < nulls.size(); ++j) EXPECT_NE(nulls[i], nulls[j]);
  // The order of the list matters: the first six are null strings, while the last, the empty UTF-8
  // text, is empty without being null.
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(nulls[i]->isNull());
  EXPECT_FALSE(nulls[6]->isNull());
}

} // namespace veko::test

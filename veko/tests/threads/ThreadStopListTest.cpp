/*
 * Checks the process-wide list of owners to be stopped at exit. Each entry pairs an owner's
 * address with a function that stopAll() calls on it. One test records the order of the stops, the
 * other uses atomic flags to hold a stop open while a second thread tries to remove the owner.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "veko/threads/CThreadStopList.h"

namespace veko::test {

namespace {

// Shared by the whole file, so a test that uses it clears it first.
std::vector<std::string> stops;

struct SNamedOwner {
  std::string name;
};

void recordStop(void* owner) { stops.push_back(static_cast<SNamedOwner*>(owner)->name); }

// Gives up after 30 seconds and returns false, so a lost signal fails a test instead of hanging
// it.
bool waitFor(const std::atomic<bool>& flag) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!flag) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

} // namespace

TEST(ThreadStopList, StopsWhatIsStillEnteredNewestFirstAndOnce) {
  stops.clear();
  SNamedOwner first{"first"}, second{"second"}, gone{"gone"};
  CThreadStopList::add(&first, &recordStop);
  CThreadStopList::add(&gone, &recordStop);
  CThreadStopList::add(&second, &recordStop);
  // Entering an owner again neither adds a second stop nor moves it: "second" still comes before
  // it.
  CThreadStopList::add(&first, &recordStop);
  CThreadStopList::remove(&gone);
  CThreadStopList::stopAll();
  EXPECT_EQ(stops, (std::vector<std::string>{"second", "first"}));
  CThreadStopList::stopAll();
  EXPECT_EQ(stops.size(), 2u);
}

// An owner destroyed while the exit path stops it waits for that stop, so
// the stop never works on a destroyed owner.
TEST(ThreadStopList, DestructionWaitsForTheStopUnderWay) {
  struct SOwner {
    std::atomic<bool> inStop{false};
    std::atomic<bool> goOn{false};
    std::atomic<bool> stopped{false};
  } owner;
  CThreadStopList::add(&owner, [](void* o) {
    auto* self = static_cast<SOwner*>(o);
    self->inStop = true;
    waitFor(self->goOn);
    self->stopped = true;
  });
  std::thread exiting([] { CThreadStopList::stopAll(); });
  ASSERT_TRUE(waitFor(owner.inStop));
  std::atomic<bool> removed{false};
  std::atomic<bool> stoppedWhenRemoved{false};
  std::thread destroying([&] {
    CThreadStopList::removeBeforeDestruction(&owner);
    stoppedWhenRemoved = owner.stopped.load();
    removed = true;
  });
  // Time for a wrong early return to show.
  for (int i = 0; i < 2000 && !removed; ++i) std::this_thread::yield();
  // The stop sets its stopped flag only after this, so a removal that had not waited would have
  // read false.
  owner.goOn = true;
  exiting.join();
  destroying.join();
  EXPECT_TRUE(stoppedWhenRemoved);
}

} // namespace veko::test

#include <gtest/gtest.h>

#include <atomic>

#include "veko/base/CObject.h"
#include "veko/sync/ISignal.h"
#include "veko/threads/CListedThread.h"
#include "veko/threads/CThreadStopList.h"

namespace veko::test {

namespace {

// Tells, through signals that outlive it, how far it got.
struct SReport {
  P<ISignal> inside = createSignal();
  P<ISignal> woken = createSignal();
  P<ISignal> ended = createSignal();
  P<ISignal> destroyed = createSignal();
  std::atomic<bool> endedBeforeDestroyed{false};
};

class CWaitingOwner : public CObject {
public:
  explicit CWaitingOwner(SReport& report) : report(report) {}
  ~CWaitingOwner() override {
    report.endedBeforeDestroyed = report.ended->isSet();
    report.destroyed->set();
  }

  void start() {
    worker.start(SThreadStart::of(this, &CWaitingOwner::run, true), [this] { wake->set(); });
  }
  void run() {
    report.inside->set();
    // Ends by itself once told to, or when woken by a stop.
    while (!wake->wait(10) && !finish) {
    }
    report.ended->set();
  }

  P<ISignal> wake = createSignal();
  std::atomic<bool> finish{false};

private:
  SReport& report;
  CListedThread worker;
};

} // namespace

// At exit the thread is woken and joined, and only then is its owner,
// which nobody else holds, released.
TEST(ListedThread, TheExitStepWakesAndJoinsItAndThenReleasesTheOwner) {
  SReport report;
  {
    P<CWaitingOwner> owner(new CWaitingOwner(report), adoptRef);
    owner->start();
  }
  ASSERT_TRUE(report.inside->wait(30000));
  EXPECT_FALSE(report.destroyed->isSet());
  CThreadStopList::stopAll();
  EXPECT_TRUE(report.ended->isSet());
  EXPECT_TRUE(report.destroyed->isSet());
  EXPECT_TRUE(report.endedBeforeDestroyed);
}

// A thread that ends by itself leaves the list and lets its owner go: the
// exit step later has nothing to wake.
TEST(ListedThread, AThreadThatEndsByItselfLeavesTheList) {
  SReport report;
  P<ISignal> wake;
  {
    P<CWaitingOwner> owner(new CWaitingOwner(report), adoptRef);
    wake = owner->wake;
    owner->start();
    owner->finish = true;
  }
  ASSERT_TRUE(report.destroyed->wait(30000));
  EXPECT_TRUE(report.endedBeforeDestroyed);
  CThreadStopList::stopAll();
  EXPECT_FALSE(wake->isSet());
}

} // namespace veko::test

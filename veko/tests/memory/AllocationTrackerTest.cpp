/*
 * Checks how CAllocationTracker passes allocation and free reports to its listeners: their order,
 * changes during a report, ownership and exceptions. Recording listeners append each report to one
 * shared list as name, sign and byte count, and the tests compare that list with the expected
 * sequence. The list is global, so the fixture empties it before each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "veko/errors/CException.h"
#include "veko/memory/CAllocationTracker.h"

namespace veko::test {

namespace {

std::vector<std::string> reports;

class CRecordingListener : public CObject, public virtual IAllocationTrackerListener {
public:
  // The flag is written by the destructor, so it must outlive the listener.
  explicit CRecordingListener(std::string n, bool* destroyedFlag = nullptr) : name(std::move(n)), destroyed(destroyedFlag) {}
  ~CRecordingListener() override {
    if (destroyed) *destroyed = true;
  }
  void onAllocated(int32_t bytes) override {
    // Recorded before the hook runs, so a hook already finds its own report in the list.
    reports.push_back(name + "+" + std::to_string(bytes));
    if (onReport) onReport();
  }
  void onFreed(int32_t bytes) override {
    reports.push_back(name + "-" + std::to_string(bytes));
    // Thrown after recording, which lets a test see that the failing listener was reached.
    if (throwOnFree) throw CError(String::fromLatin1("listener failed"));
  }

  std::string name;
  bool* destroyed;
  bool throwOnFree = false;
  std::function<void()> onReport;
};

class AllocationTrackerTest : public ::testing::Test {
protected:
  void SetUp() override { reports.clear(); }
  P<CAllocationTracker> tracker = makeP<CAllocationTracker>();
};

} // namespace

TEST_F(AllocationTrackerTest, ReportWithoutListenersDoesNothing) {
  tracker->allocated(100);
  tracker->freed(100);
  EXPECT_TRUE(reports.empty());
}

TEST_F(AllocationTrackerTest, ListenersAreToldOldestFirst) {
  P<CRecordingListener> a = makeP<CRecordingListener>("a");
  P<CRecordingListener> b = makeP<CRecordingListener>("b");
  tracker->addListener(a.get());
  tracker->addListener(b.get());
  tracker->allocated(64);
  tracker->freed(64);
  EXPECT_EQ(reports, (std::vector<std::string>{"a+64", "b+64", "a-64", "b-64"}));
  // The tracker belongs to the fixture and outlives these local listeners, so they are taken out
  // before they go.
  tracker->removeListener(a.get());
  tracker->removeListener(b.get());
}

TEST_F(AllocationTrackerTest, ListenerAddedDuringAReportIsToldToo) {
  P<CRecordingListener> a = makeP<CRecordingListener>("a");
  P<CRecordingListener> late = makeP<CRecordingListener>("late");
  a->onReport = [&] {
    // At this point "a+1" is the only entry, so `late` is added once, in the middle of the report.
    // The tracker must look at its list afresh while it walks it to reach the new entry.
    if (reports.size() == 1) tracker->addListener(late.get());
  };
  tracker->addListener(a.get());
  tracker->allocated(1);
  EXPECT_EQ(reports, (std::vector<std::string>{"a+1", "late+1"}));
  tracker->removeListener(a.get());
  tracker->removeListener(late.get());
}

TEST_F(AllocationTrackerTest, OwnedListenerLivesWithTheTracker) {
  bool destroyed = false;
  auto* owned = new CRecordingListener("owned", &destroyed);
  tracker->addListenerOwned(owned);
  // Gives up the reference from `new`. The tracker holds one of its own, so the listener survives
  // until the tracker goes.
  owned->release();
  EXPECT_FALSE(destroyed);
  tracker->allocated(8);
  EXPECT_EQ(reports, (std::vector<std::string>{"owned+8"}));
  tracker.reset();
  EXPECT_TRUE(destroyed);
}

TEST_F(AllocationTrackerTest, RemovingAnOwnedListenerReleasesIt) {
  bool destroyed = false;
  auto* owned = new CRecordingListener("owned", &destroyed);
  tracker->addListenerOwned(owned);
  owned->release();
  // Removal drops the last reference and destroys the listener, so `owned` must not be used after
  // this line.
  EXPECT_TRUE(tracker->removeListener(owned));
  EXPECT_TRUE(destroyed);
  tracker->allocated(8);
  EXPECT_TRUE(reports.empty());
}

TEST_F(AllocationTrackerTest, RemoveAnswersWhetherTheListenerWasEntered) {
  P<CRecordingListener> a = makeP<CRecordingListener>("a");
  EXPECT_FALSE(tracker->removeListener(a.get()));
  tracker->addListener(a.get());
  // A listener may be entered twice, and each removal takes out one entry. After the first removal
  // a report arrives once, after the second the listener is gone and a third attempt answers
  // false.
  tracker->addListener(a.get());
  EXPECT_TRUE(tracker->removeListener(a.get()));
  tracker->allocated(2);
  EXPECT_EQ(reports, (std::vector<std::string>{"a+2"}));
  EXPECT_TRUE(tracker->removeListener(a.get()));
  EXPECT_FALSE(tracker->removeListener(a.get()));
}

TEST_F(AllocationTrackerTest, EntriesThatAreNoListenerAreSkipped) {
  P<CObject> other = makeP<CObject>();
  P<CRecordingListener> a = makeP<CRecordingListener>("a");
  // Any object can be entered; whether it is a listener matters only when a report is passed on.
  // It must also be removable like the others.
  tracker->addListener(other.get());
  tracker->addListener(a.get());
  tracker->freed(3);
  EXPECT_EQ(reports, (std::vector<std::string>{"a-3"}));
  tracker->removeListener(other.get());
  tracker->removeListener(a.get());
}

TEST_F(AllocationTrackerTest, ThrowingListenerEndsTheReport) {
  P<CRecordingListener> a = makeP<CRecordingListener>("a");
  P<CRecordingListener> b = makeP<CRecordingListener>("b");
  a->throwOnFree = true;
  tracker->addListener(a.get());
  tracker->addListener(b.get());
  // The exception leaves freed() and cuts the round short, so `b` is never told. The tracker stays
  // usable, and both listeners can still be removed.
  EXPECT_THROW(tracker->freed(5), CError);
  EXPECT_EQ(reports, (std::vector<std::string>{"a-5"}));
  tracker->removeListener(a.get());
  tracker->removeListener(b.get());
}

TEST(AllocationTrackerSingletonTest, OneTrackerPerProcess) {
  P<IAllocationTracker> first = getAllocationTracker();
  ASSERT_TRUE(first);
  // The same object must come back on a second request, while the first reference is still held.
  EXPECT_EQ(getAllocationTracker().get(), first.get());
}

} // namespace veko::test

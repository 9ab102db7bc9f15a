#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "veko/base/CGlobalObjFactory.h"
#include "veko/errors/CException.h"
#include "veko/text/CString.h"
#include "veko/text/String.h"

namespace veko::test {

namespace {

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
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  out = P<CTracked>(new CTracked("slow"), adoptRef);
  return out;
}

P<CTracked>& getSlow() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CTracked>(&key, &createSlow);
}

P<CTracked>& createInner(P<CTracked>& out) {
  events.push_back("created inner");
  out = P<CTracked>(new CTracked("inner"), adoptRef);
  return out;
}

P<CTracked>& getInner() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CTracked>(&key, &createInner);
}

P<CTracked>& createOuter(P<CTracked>& out) {
  getInner();
  events.push_back("created outer");
  out = P<CTracked>(new CTracked("outer"), adoptRef);
  return out;
}

P<CTracked>& getOuter() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CTracked>(&key, &createOuter);
}

int failuresLeft = 0;
int flakyCalls = 0;

P<CTracked>& createFlaky(P<CTracked>& out) {
  ++flakyCalls;
  if (failuresLeft > 0) {
    --failuresLeft;
    throw CError(String::fromLatin1("creator failed"));
  }
  out = P<CTracked>(new CTracked("flaky"), adoptRef);
  return out;
}

P<CTracked>& getFlaky() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CTracked>(&key, &createFlaky);
}

int nullCalls = 0;

P<CTracked>& createNull(P<CTracked>& out) {
  ++nullCalls;
  return out;
}

P<CTracked>& getNull() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CTracked>(&key, &createNull);
}

// Asks for the inner singleton while being released.
class CAsksWhileReleased : public CObject {
public:
  ~CAsksWhileReleased() override {
    P<CTracked> inner = getInner();
    events.push_back("destructor saw " + (inner ? inner->name : std::string("null")));
  }
};

P<CAsksWhileReleased>& createAsker(P<CAsksWhileReleased>& out) {
  out = P<CAsksWhileReleased>(new CAsksWhileReleased(), adoptRef);
  return out;
}

P<CAsksWhileReleased>& getAsker() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<CAsksWhileReleased>(&key, &createAsker);
}

} // namespace

class GlobalObjFactory : public ::testing::Test {
protected:
  void SetUp() override {
    CGlobalObjFactory::getGlobal()->releaseAll();
    events.clear();
  }
  void TearDown() override { CGlobalObjFactory::getGlobal()->releaseAll(); }
};

TEST_F(GlobalObjFactory, ConcurrentFirstCallsCreateOnce) {
  slowCreations = 0;
  std::vector<std::thread> threads;
  std::vector<P<CTracked>*> cells(8);
  for (int i = 0; i < 8; ++i) threads.emplace_back([&cells, i] { cells[i] = &getSlow(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(slowCreations, 1);
  for (auto* cell : cells) EXPECT_EQ(cell, cells[0]);
  EXPECT_EQ((*cells[0])->name, "slow");
}

TEST_F(GlobalObjFactory, CreatorAskingForAnotherSingletonIsReleasedFirst) {
  getOuter();
  EXPECT_EQ(events, (std::vector<std::string>{"created inner", "created outer"}));
  events.clear();
  CGlobalObjFactory::getGlobal()->releaseAll();
  EXPECT_EQ(events, (std::vector<std::string>{"released outer", "released inner"}));
}

TEST_F(GlobalObjFactory, ReleaseAllEmptiesAndNextCallCreatesAgain) {
  P<CTracked>* first = &getInner();
  CTracked* object = first->get();
  (void)object;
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
  getFlaky();
  EXPECT_EQ(flakyCalls, 2);
}

TEST_F(GlobalObjFactory, NullFromCreatorIsAFailureAndRetried) {
  nullCalls = 0;
  EXPECT_THROW(getNull(), CError);
  EXPECT_THROW(getNull(), CError);
  EXPECT_EQ(nullCalls, 2);
}

TEST_F(GlobalObjFactory, CopyKeepsSingletonAliveAfterReleaseAll) {
  P<CTracked> kept = getInner();
  CGlobalObjFactory::getGlobal()->releaseAll();
  EXPECT_TRUE(events.empty() || events.back() != "released inner");
  EXPECT_EQ(kept->name, "inner");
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

TEST_F(GlobalObjFactory, CellsHandedOutStayValidAcrossReleaseAll) {
  P<CTracked>* cell = &getInner();
  CGlobalObjFactory::getGlobal()->releaseAll();
  // The old cell is empty, not freed; the accessor serves a new one.
  EXPECT_FALSE(*cell);
  EXPECT_EQ(getInner()->name, "inner");
}

TEST_F(GlobalObjFactory, ThreadsMakingStringsWhileReleaseAllRuns) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&stop] {
      while (!stop) {
        String text = String::fromUTF8("h\xC3\xA4llo");
        EXPECT_EQ(text.toUTF16().getLength(), 5);
      }
    });
  }
  for (int i = 0; i < 500; ++i) CGlobalObjFactory::getGlobal()->releaseAll();
  stop = true;
  for (auto& t : threads) t.join();
}

TEST_F(GlobalObjFactory, ReleaseWaitsForTheOtherThreadsThatUseSingletons) {
  std::atomic<bool> used{false};
  std::atomic<bool> leave{false};
  std::thread user([&] {
    EXPECT_EQ(getInner()->name, "inner");
    used = true;
    while (!leave) std::this_thread::yield();
  });
  while (!used) std::this_thread::yield();
  events.clear();
  CGlobalObjFactory::getGlobal()->releaseAll();
  EXPECT_EQ(CGlobalObjFactory::getGlobal()->getSingletonCount(), 0u);
  EXPECT_TRUE(events.empty());
  leave = true;
  user.join();
  CGlobalObjFactory::getGlobal()->releaseAll();
  EXPECT_EQ(events, (std::vector<std::string>{"released inner"}));
}

TEST_F(GlobalObjFactory, EmptyStringSingletonsAreDistinct) {
  std::vector<IString*> nulls = {getEmptyString().get(),       getEmptyCPString().get(),
                                 getEmptyLatin1String().get(), getEmptyUTF16String().get(),
                                 getEmptyUTF32String().get(),  getEmptyWCharString().get(),
                                 getEmptyUTF8Text().get()};
  for (size_t i = 0; i < nulls.size(); ++i)
    for (size_t j = i + 1; j < nulls.size(); ++j) EXPECT_NE(nulls[i], nulls[j]);
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(nulls[i]->isNull());
  EXPECT_FALSE(nulls[6]->isNull());
}

} // namespace veko::test

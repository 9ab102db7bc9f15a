/*
 * Checks the Mersenne Twister generator against known numbers, against std::mt19937 and against
 * itself, then checks where its default seed comes from. The seed tests swap the process-wide time
 * manager for one with a stopped clock, because a default-constructed generator reads its seed
 * from there. The fixture keeps the real manager and puts it back after each test, so that other
 * tests see the real clock. The last test draws from the shared generator on several threads.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

#include "veko/base/CGlobalObjFactory.h"
#include "veko/time/ITimeManager.h"
#include "veko/values/CMersenneTwisterRandomNumberGenerator.h"
#include "veko/win32/CTimeManager.h"

namespace veko::test {

TEST(RandomNumberGeneratorTest, SeedForFiveFourEightNineGivesTheReferenceSequence) {
  const uint32_t reference[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u,
                                4161255391u, 3922919429u, 949333985u,  2715962298u, 1323567403u};
  CMersenneTwisterRandomNumberGenerator constructed(5489u);
  CMersenneTwisterRandomNumberGenerator reseeded(1u);
  // Seeding again has to replace the whole state: a generator begun with 1 must then give the same
  // numbers as one constructed with 5489.
  reseeded.setSeed(5489u);
  for (uint32_t expected : reference) {
    EXPECT_EQ(constructed.nextUInt32(), expected);
    EXPECT_EQ(reseeded.nextUInt32(), expected);
  }
}

TEST(RandomNumberGeneratorTest, MatchesTheStandardEngineAcrossRegenerations) {
  for (uint32_t seed : {0u, 1u, 5489u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    CMersenneTwisterRandomNumberGenerator mine(seed);
    std::mt19937 reference(seed);
    // 2000 draws cross three regenerations; the 625th is the first after one.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(mine.nextUInt32(), reference()) << "seed " << seed << " draw " << i;
  }
  CMersenneTwisterRandomNumberGenerator tenThousand(5489u);
  uint32_t last = 0;
  for (int i = 0; i < 10000; ++i) last = tenThousand.nextUInt32();
  // The C++ standard gives this number as the 10000th draw of mt19937 with its default seed, 5489,
  // so the check does not depend on the library's own engine.
  EXPECT_EQ(last, 4123659995u);
}

TEST(RandomNumberGeneratorTest, SameSeedSameSequence) {
  CMersenneTwisterRandomNumberGenerator a(42u), b(42u);
  // The state holds 624 numbers, so 700 draws also compare the part that comes after the first
  // regeneration.
  for (int i = 0; i < 700; ++i) ASSERT_EQ(a.nextUInt32(), b.nextUInt32());
}

// The time manager with its clock stopped at a given millisecond.
class CStoppedClock : public win32::CTimeManager {
public:
  explicit CStoppedClock(int64_t millis) : millis(millis) {}
  int64_t getCurrentTimeMillis() override { return millis; }
  int64_t millis;
};

// Puts a stopped clock in the time manager's place for one test.
class StoppedClockFixture : public ::testing::Test {
protected:
  // Replaces whichever manager is current, so a test can call this several times; the second call
  // swaps out the first stopped clock.
  void stopAt(int64_t millis) {
    ASSERT_TRUE(CGlobalObjFactory::getGlobal()->replaceSingleton(getTimeManager(), makeP<CStoppedClock>(millis)));
  }
  // Runs even when an assertion has ended the test body early, so the real clock comes back in
  // that case too.
  void TearDown() override { CGlobalObjFactory::getGlobal()->replaceSingleton(getTimeManager(), saved); }
  // Initialised while the fixture is constructed, before a test body can call stopAt, and
  // therefore holds the real manager.
  P<ITimeManager> saved = getTimeManager();
};

TEST_F(StoppedClockFixture, DefaultSeedIsTheLow32BitsOfTheTimeManagersMilliseconds) {
  // The first two values do not fit in 32 bits: 3975000000123 leaves 2155251323 and 0x100000000 +
  // 7 leaves 7. The last, 42, passes through unchanged.
  for (int64_t millis : {int64_t{3975000000123}, int64_t{0x100000000} + 7, int64_t{42}}) {
    stopAt(millis);
    CMersenneTwisterRandomNumberGenerator fromClock;
    CMersenneTwisterRandomNumberGenerator seeded(static_cast<uint32_t>(millis));
    for (int i = 0; i < 3; ++i) ASSERT_EQ(fromClock.nextUInt32(), seeded.nextUInt32()) << millis;
  }
}

TEST_F(StoppedClockFixture, InstancesCreatedInDifferentMillisecondsDiffer) {
  stopAt(3975000000000);
  CMersenneTwisterRandomNumberGenerator first;
  stopAt(3975000000001);
  CMersenneTwisterRandomNumberGenerator second;
  EXPECT_NE(first.nextUInt32(), second.nextUInt32());
}

TEST(RandomNumberGeneratorTest, DefaultSeedFollowsTheRealClock) {
  int64_t before = getTimeManager()->getCurrentTimeMillis();
  CMersenneTwisterRandomNumberGenerator fromClock;
  int64_t after = getTimeManager()->getCurrentTimeMillis();
  uint32_t first = fromClock.nextUInt32();
  bool matched = false;
  // The clock may tick between the two readings, so the seed is known only to lie from before to
  // after, both included. One of the seeds in that span has to reproduce the first draw.
  for (int64_t t = before; t <= after && !matched; ++t) {
    CMersenneTwisterRandomNumberGenerator seeded(static_cast<uint32_t>(t));
    matched = seeded.nextUInt32() == first;
  }
  EXPECT_TRUE(matched);
}

TEST(RandomNumberGeneratorTest, ProcessWideInstanceIsShared) {
  P<CMersenneTwisterRandomNumberGenerator> shared = getRandomNumberGenerator();
  ASSERT_TRUE(shared);
  EXPECT_EQ(getRandomNumberGenerator(), shared);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each thread's lambda holds its own reference to the generator. No drawn values are compared,
    // since the order in which the threads interleave is not fixed; the test asks only that 4
    // times 2000 draws complete.
    threads.emplace_back([shared] {
      for (int i = 0; i < 2000; ++i) shared->nextUInt32();
    });
  }
  for (std::thread& th : threads) th.join();
}

} // namespace veko::test

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "veko/win32/CUniqueNumberGenerator.h"

namespace veko::test {

using win32::CUniqueNumberGenerator;

TEST(UniqueNumberTest, NumbersNeverRepeatAcrossThreads) {
  std::vector<std::vector<uint64_t>> drawn(4);
  std::vector<std::thread> threads;
  for (auto& list : drawn) {
    threads.emplace_back([&list] {
      for (int i = 0; i < 5000; ++i) list.push_back(getUniqueNumberGenerator()->getUniqueNumber());
    });
  }
  for (auto& t : threads) t.join();
  std::set<uint64_t> seen;
  for (const auto& list : drawn) {
    for (uint64_t n : list) {
      EXPECT_TRUE(seen.insert(n).second) << n;
      // The lowest byte keeps the form of a GUID's first 8-bit field, with its variant bits.
      EXPECT_EQ(n & 0xC0, 0x80u);
    }
  }
}

TEST(UniqueNumberTest, EachNumberIsItsCounterValue) {
  struct Case {
    uint64_t count;
    uint64_t number;
  };
  const Case cases[] = {
      {0, 0x80},
      {1, 0x81},
      {0x3F, 0xBF},
      {0x40, 0x180},
      {0x41, 0x181},
      {0x123456789ABCDEFull, 0x48D159E26AF37AFull},
      // The 62 low bits of the counter count; the two above them drop out.
      {0x3FFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFBFull},
      {0xFFFFFFFFFFFFFFFFull, 0xFFFFFFFFFFFFFFBFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(CUniqueNumberGenerator::numberOfCount(c.count), c.number);
  }
}

TEST(UniqueNumberTest, ConsecutiveCountsGiveDistinctNumbersAcrossBoundaries) {
  std::set<uint64_t> seen;
  // The second run crosses the counter's wrap from 2^64 - 1 to 0.
  for (uint64_t start : {uint64_t(0x1000), uint64_t(0xFFFFFFFFFFFFFF00ull)}) {
    for (uint64_t i = 0; i < 512; ++i) {
      EXPECT_TRUE(seen.insert(CUniqueNumberGenerator::numberOfCount(start + i)).second) << start + i;
    }
  }
}

TEST(UniqueNumberTest, EachGeneratorStartsAtItsOwnRandomPlace) {
  P<CUniqueNumberGenerator> a = makeP<CUniqueNumberGenerator>();
  P<CUniqueNumberGenerator> b = makeP<CUniqueNumberGenerator>();
  uint64_t firstOfA = a->getUniqueNumber();
  // Two random 62-bit starts meet only by a chance of 2^-62.
  EXPECT_NE(firstOfA, b->getUniqueNumber());
  // Within one generator the numbers follow its counter.
  uint64_t count = (firstOfA >> 8) << 6 | (firstOfA & 0x3F);
  EXPECT_EQ(a->getUniqueNumber(), CUniqueNumberGenerator::numberOfCount(count + 1));
}

} // namespace veko::test

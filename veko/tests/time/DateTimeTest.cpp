#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "veko/time/CDateTime.h"
#include "veko/time/ITimeManager.h"

namespace veko::test {

namespace {

class DateTimeTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (const char* old = std::getenv("TZ")) saved = old;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
  }
  void TearDown() override {
    if (saved) setenv("TZ", saved->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> saved;
};

} // namespace

TEST_F(DateTimeTest, UnixTimeZeroIsTheStartOf1970InUtc) {
  P<CDateTime> d = CDateTime::fromUnixTime(0);
  EXPECT_EQ(d->year, 1970);
  EXPECT_EQ(d->month, 1);
  EXPECT_EQ(d->day, 1);
  EXPECT_EQ(d->hour, 0);
  EXPECT_EQ(d->minute, 0);
  EXPECT_EQ(d->second, 0);
  EXPECT_EQ(d->offset, CDateTime::UtcOffset);
  EXPECT_EQ(d->toTimeMs(), 2208988800000);
}

TEST_F(DateTimeTest, TheEpochIsTheStartOf1900) {
  P<CDateTime> d = CDateTime::fromUtcTimeMs(0);
  EXPECT_EQ(d->year, 1900);
  EXPECT_EQ(d->month, 1);
  EXPECT_EQ(d->day, 1);
  EXPECT_EQ(d->toTime(), 0);
  EXPECT_EQ(CDateTime(1900, 1, 1, 0, 0, 0, CDateTime::UtcOffset).toTime(), 0);
}

TEST_F(DateTimeTest, DefaultHasNoStatedOffset) {
  CDateTime d;
  EXPECT_EQ(d.offset, CDateTime::NoOffset);
  EXPECT_EQ(d.year, 0);
  EXPECT_EQ(d.toTime(), getTimeManager()->fromLocalDate(SDateTimeFields()));
}

TEST_F(DateTimeTest, WholeSecondsSurviveARoundTrip) {
  for (int64_t ms : {int64_t(0), int64_t(-1000), int64_t(2208988800000), int64_t(3913056000000),
                     int64_t(3920745600000)}) {
    SCOPED_TRACE(ms);
    EXPECT_EQ(CDateTime::fromUtcTimeMs(ms)->toTimeMs(), ms);
    EXPECT_EQ(CDateTime::fromLocalTimeMs(ms)->toTimeMs(), ms);
  }
}

TEST_F(DateTimeTest, SubSecondPartsAreDropped) {
  EXPECT_EQ(CDateTime::fromUtcTimeMs(2208988800999)->toTimeMs(), 2208988800000);
  EXPECT_EQ(CDateTime::fromUtcTime(2208988800000123)->toTime(), 2208988800000000);
}

TEST_F(DateTimeTest, LocalFieldsFollowTheZone) {
  // 2024-07-15 12:00 UTC is 14:00 summer time.
  int64_t ms = (1721044800 + 2208988800) * int64_t(1000);
  P<CDateTime> local = CDateTime::fromLocalTimeMs(ms);
  EXPECT_EQ(local->hour, 14);
  EXPECT_EQ(local->offset, CDateTime::NoOffset);
  EXPECT_EQ(CDateTime::fromUtcTimeMs(ms)->hour, 12);
}

TEST_F(DateTimeTest, AStatedOffsetIsReadAsLocalTime) {
  CDateTime stated(2024, 7, 15, 14, 0, 0, 120);
  CDateTime unstated(2024, 7, 15, 14, 0, 0, CDateTime::NoOffset);
  EXPECT_EQ(stated.toTime(), unstated.toTime());
  EXPECT_EQ(stated.toTimeMs(), (1721044800 + 2208988800) * int64_t(1000));
}

} // namespace veko::test

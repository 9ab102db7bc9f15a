#pragma once

#include <locale.h>

#include "veko/base/CObject.h"
#include "veko/time/ITimeManager.h"

namespace veko::win32 {

// The zone rules come from the system's time-zone database (localtime_r,
// mktime, tm_gmtoff), re-read from TZ on every conversion, where the
// Windows build asks the zone functions of kernel32. Calendar arithmetic is
// proleptic Gregorian and covers every year.
class CTimeManager : public CObject, public virtual ITimeManager {
public:
  CTimeManager();
  ~CTimeManager() override;

  int64_t getCurrentTimeMillis() override;
  int64_t getCurrentTime() override;
  SDateTimeFields getCurrentLocalDate() override;
  SDateTimeFields getCurrentUtcDate() override;
  SDateTimeFields localDateToUtc(const SDateTimeFields& local) override;
  SDateTimeFields utcDateToLocal(const SDateTimeFields& utc) override;
  SDateTimeFields toLocalDateMillis(int64_t ms) override;
  SDateTimeFields toLocalDate(int64_t t) override;
  SDateTimeFields toUtcDateMillis(int64_t ms) override;
  SDateTimeFields toUtcDate(int64_t t) override;
  int64_t fromLocalDate(SDateTimeFields local) override;
  int64_t fromLocalDateMillis(SDateTimeFields local) override;
  int64_t fromUtcDateMillis(SDateTimeFields& utc) override;
  int64_t fromUtcDate(SDateTimeFields& utc) override;
  int64_t getStandardOffset() override;
  int64_t getLocalOffset(int64_t t) override;
  int64_t utcToLocal(int64_t t) override;
  int64_t localToUtc(int64_t localTime) override;
  String formatDate(int64_t t) override;
  String formatTime(int64_t t) override;
  String formatDateTime(int64_t t) override;

private:
  String format(int64_t t, bool date);

  // The user's locale, for the display forms.
  locale_t userLocale = nullptr;
};

// Pure calendar arithmetic on time values, no zone.
SDateTimeFields splitTime(int64_t t);
// Reads year to millisecond; months outside 1 to 12 and days beyond the
// month carry over as in timegm. Writes the day of week into the record.
int64_t composeTime(SDateTimeFields& fields);

} // namespace veko::win32

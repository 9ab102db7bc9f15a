#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"
#include "veko/text/String.h"

namespace veko {

// A broken-down date. Times travel as signed 64-bit microseconds since
// 1900-01-01 00:00 UTC (millisecond values count from the same instant).
struct SDateTimeFields {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
  // The microseconds below the millisecond.
  int32_t microsecond = 0;
  // 0 = Sunday.
  int32_t dayOfWeek = 0;
  // Minutes, local minus UTC; 0 for UTC.
  int32_t zoneOffset = 0;
  // Microseconds: the zone's standard offset, and the offset added to UTC
  // to get these fields.
  int64_t standardOffset = 0;
  int64_t appliedOffset = 0;
};

// The clock, the conversions between time values, dates, UTC and the local
// zone, and the display forms of dates. A "local time value" counts
// microseconds since 1900-01-01 00:00 on the local clock.
class ITimeManager : public virtual IBase {
public:
  virtual int64_t getCurrentTimeMillis() = 0;
  virtual int64_t getCurrentTime() = 0;
  // The clock now, millisecond 0.
  virtual SDateTimeFields getCurrentLocalDate() = 0;
  virtual SDateTimeFields getCurrentUtcDate() = 0;
  virtual SDateTimeFields localDateToUtc(const SDateTimeFields& local) = 0;
  virtual SDateTimeFields utcDateToLocal(const SDateTimeFields& utc) = 0;
  virtual SDateTimeFields toLocalDateMillis(int64_t ms) = 0;
  virtual SDateTimeFields toLocalDate(int64_t t) = 0;
  virtual SDateTimeFields toUtcDateMillis(int64_t ms) = 0;
  virtual SDateTimeFields toUtcDate(int64_t t) = 0;
  virtual int64_t fromLocalDate(SDateTimeFields local) = 0;
  virtual int64_t fromLocalDateMillis(SDateTimeFields local) = 0;
  // Both fill the day of week of the record.
  virtual int64_t fromUtcDateMillis(SDateTimeFields& utc) = 0;
  virtual int64_t fromUtcDate(SDateTimeFields& utc) = 0;
  virtual int64_t getStandardOffset() = 0;
  virtual int64_t getLocalOffset(int64_t t) = 0;
  virtual int64_t utcToLocal(int64_t t) = 0;
  virtual int64_t localToUtc(int64_t localTime) = 0;
  // The fields of toUtcDate(t), unshifted: pass utcToLocal(t) for local time.
  virtual String formatDate(int64_t t) = 0;
  virtual String formatTime(int64_t t) = 0;
  virtual String formatDateTime(int64_t t) = 0;
};

P<ITimeManager> getTimeManager();

} // namespace veko

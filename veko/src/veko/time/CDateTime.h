#pragma once

#include <cstdint>

#include "veko/base/CObject.h"

namespace veko {

// A calendar date and time to the second. `offset` says how to read the
// fields: UtcOffset for UTC, NoOffset when not stated, anything else the
// minutes east of UTC that a source stated (a parsed zone).
class CDateTime : public CObject {
public:
  static constexpr int32_t UtcOffset = 1440;
  static constexpr int32_t NoOffset = -1440;

  CDateTime() = default;
  CDateTime(const CDateTime&) = default;
  CDateTime& operator=(const CDateTime&) = default;
  CDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second, int32_t offset);

  // Breakdowns through the time manager; sub-second parts are dropped.
  static P<CDateTime> fromLocalTime(int64_t t);
  static P<CDateTime> fromLocalTimeMs(int64_t ms);
  static P<CDateTime> fromUtcTime(int64_t t);
  static P<CDateTime> fromUtcTimeMs(int64_t ms);
  static P<CDateTime> fromUnixTime(int64_t seconds);

  // Microseconds since 1900. UtcOffset: the fields are UTC. A stated offset
  // (minutes east of UTC, between the two marks): the fields are UTC plus
  // that offset, so "14:00+02:00" is 12:00 UTC whatever the system's zone.
  // NoOffset, or a value beyond the marks that no zone has: the fields are
  // local time.
  int64_t toTime() const;
  int64_t toTimeMs() const;
  // Whether offset is a zone offset stated by a source, not a mark.
  bool hasStatedOffset() const;

  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t offset = NoOffset;
};

} // namespace veko

#pragma once

#include <cstdint>

#include "veko/time/ITimeManager.h"

namespace veko::win32 {

// A transition rule as the system's zone information gives it: in `month`,
// the `occurrence`-th (1 to 5, 5 = the last) weekday `dayOfWeek` (0 =
// Sunday), at hour:minute. Month 0: the zone has no daylight saving.
struct SZoneRule {
  int32_t month = 0;
  int32_t dayOfWeek = 0;
  int32_t occurrence = 0;
  int32_t hour = 0;
  int32_t minute = 0;
};

// A zone in the system's form: UTC = local + bias, biases in minutes.
struct SZoneInformation {
  int32_t bias = 0;
  int32_t standardBias = 0;
  int32_t daylightBias = 0;
  SZoneRule standardDate;
  SZoneRule daylightDate;
};

// -1, 0 or 1: where the calendar time x lies against the transition of the
// rule in x's month (occurrence 5 meaning the last such weekday).
int32_t compareWithZoneRule(const SDateTimeFields& x, const SZoneRule& rule);

// The conversions by a zone's rules alone, for zones that the system
// database does not describe; microseconds are kept.
int64_t utcToLocalByZoneRules(int64_t t, const SZoneInformation& zone);
int64_t localToUtcByZoneRules(int64_t localTime, const SZoneInformation& zone);

} // namespace veko::win32

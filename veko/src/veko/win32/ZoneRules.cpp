/*
 * Converts between UTC and local microseconds by a zone's two yearly transition rules. Each
 * conversion splits the time into calendar fields, compares them with both rules and lets
 * daylightInForce turn the two signs into the bias to apply. When the daylight rule has month 0,
 * only the plain bias is used.
 */
#include "veko/win32/ZoneRules.h"

#include "veko/win32/CTimeManager.h"

namespace veko::win32 {

namespace {

constexpr int64_t MicrosPerMinute = 60000000;

int32_t compareNumbers(int32_t a, int32_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

int32_t daysInMonth(int32_t year, int32_t month) {
  static const int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[(month - 1) % 12];
}

int32_t transitionDay(const SDateTimeFields& x, const SZoneRule& rule) {
  SDateTimeFields first;
  first.year = x.year;
  first.month = x.month;
  first.day = 1;
  composeTime(first);
  int32_t w = first.dayOfWeek;
  // The first matching weekday of the month: if the 1st is a Wednesday (3) and the rule wants
  // Sunday (0), 1 + 0 - 3 + 7 = 5. With occurrence 5 and 31 days the loop goes through 5, 12 and
  // 19 and ends at 26, as 33 is past the month.
  int32_t candidate = 1 + rule.dayOfWeek - w + (rule.dayOfWeek < w ? 7 : 0);
  int32_t last = daysInMonth(x.year, x.month);
  int32_t day = 0;
  for (int32_t i = 1; i <= rule.occurrence && candidate <= last; ++i) {
    day = candidate;
    candidate += 7;
  }
  return day;
}

bool daylightInForce(const SZoneInformation& zone, int32_t cD, int32_t cS) {
  // Here daylight time lies inside one calendar year, between the two dates. Otherwise it runs
  // across new year, and being past its start or before its end is enough.
  if (zone.daylightDate.month < zone.standardDate.month) return cD >= 0 && cS < 0;
  return cD >= 0 || cS < 0;
}

} // namespace

int32_t compareWithZoneRule(const SDateTimeFields& x, const SZoneRule& rule) {
  if (x.month != rule.month) return compareNumbers(x.month, rule.month);
  if (int32_t c = compareNumbers(x.day, transitionDay(x, rule))) return c;
  if (int32_t c = compareNumbers(x.hour, rule.hour)) return c;
  if (int32_t c = compareNumbers(x.minute, rule.minute)) return c;
  return x.second != 0 || x.millisecond != 0 ? 1 : 0;
}

int64_t utcToLocalByZoneRules(int64_t t, const SZoneInformation& zone) {
  int64_t bias = zone.bias;
  if (zone.daylightDate.month != 0) {
    // Daylight time starts at a standard-time reading and ends at a daylight-time reading, so each
    // rule is compared with its own reading of t.
    SDateTimeFields s = splitTime(t - (zone.bias + zone.standardBias) * MicrosPerMinute);
    int32_t cD = compareWithZoneRule(s, zone.daylightDate);
    SDateTimeFields d = splitTime(t - (zone.bias + zone.daylightBias) * MicrosPerMinute);
    int32_t cS = compareWithZoneRule(d, zone.standardDate);
    // Around new year the two readings may fall in different years.
    if (s.year < d.year) cS = 1;
    // The reading already in the new year counts as past its transition. With s on 31 December and
    // d on 1 January, a zone with daylight time from March to October would otherwise get cD 1 and
    // cS -1, which means daylight time.
    if (s.year > d.year) cD = 1;
    bias += daylightInForce(zone, cD, cS) ? zone.daylightBias : zone.standardBias;
  }
  return t - bias * MicrosPerMinute;
}

int64_t localToUtcByZoneRules(int64_t localTime, const SZoneInformation& zone) {
  int64_t bias = zone.bias;
  if (zone.daylightDate.month != 0) {
    SDateTimeFields local = splitTime(localTime);
    int32_t cD = compareWithZoneRule(local, zone.daylightDate);
    int32_t cS = compareWithZoneRule(local, zone.standardDate);
    bias += daylightInForce(zone, cD, cS) ? zone.daylightBias : zone.standardBias;
  }
  return localTime + bias * MicrosPerMinute;
}

} // namespace veko::win32

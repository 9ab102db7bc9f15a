/*
 * Converts between instants, counted in microseconds from 1900-01-01 UTC, and calendar fields, and
 * formats both for display. splitTime and composeTime do the calendar work without a zone;
 * utcToLocal and localToUtc add or remove the zone's offset, falling back to the standard offset
 * when the C library cannot convert. A local time is the same kind of number with the offset added
 * in, so a caller must know which of the two it holds. The date conversions are chains of these
 * functions.
 */
#include "veko/win32/CTimeManager.h"

#include <cerrno>
#include <ctime>
#include <langinfo.h>
#include <string>

#include "veko/base/CGlobalObjFactory.h"
#include "veko/win32/FileTime.h"
#include "veko/win32/singletons/Creators.h"

namespace veko {

P<ITimeManager>& win32::createTimeManagerSingleton(P<ITimeManager>& out) {
  return createSingletonFrom(out, &win32::createCTimeManager);
}

P<ITimeManager> getTimeManager() {
  static SingletonKeySlot key;
  return CGlobalObjFactory::getSingleton<ITimeManager>(&key, &win32::createTimeManagerSingleton);
}

namespace win32 {

namespace {

constexpr int64_t MicrosPerSecond = 1000000;
constexpr int64_t MicrosPerDay = 86400 * MicrosPerSecond;
// Days from 1900-01-01 (a Monday) to 1970-01-01.
constexpr int64_t DaysTo1970 = UnixEpochSeconds / 86400;

// Rounds down where C++ division truncates towards zero: floorDiv(-1, 7) is -1 and floorMod(-1, 7)
// is 6. Times before 1900 are negative and rely on this to fall in the right day and second.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t floorMod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's method).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years run from March here, so January and February count to the year before and a leap day
  // comes last.
  y -= m <= 2;
  int64_t era = floorDiv(y, 400);
  int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: April
  // gives 155 / 5 = 31.
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era is 4 and doe 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int32_t& m, int32_t& d) {
  z += 719468;
  int64_t era = floorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. On the last day of an era, doe 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be year 400, outside the
  // era.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

int32_t roundToMinutes(int64_t micros) {
  // Half a minute with the sign of the value makes the truncating division round to nearest: 90
  // seconds give 2 and -90 seconds give -2.
  int64_t half = micros < 0 ? -30 * MicrosPerSecond : 30 * MicrosPerSecond;
  return static_cast<int32_t>((micros + half) / (60 * MicrosPerSecond));
}

// The local zone's offset in seconds at a UTC instant. tzset first: glibc's
// localtime_r reads TZ only once otherwise.
bool localOffsetAt(int64_t t, int64_t& offsetSeconds) {
  time_t unixTime = static_cast<time_t>(floorDiv(t, MicrosPerSecond) - UnixEpochSeconds);
  tzset();
  struct tm local {};
  if (!localtime_r(&unixTime, &local)) return false;
  offsetSeconds = local.tm_gmtoff;
  return true;
}

// The C library's record of the calendar fields and the day of the week.
struct tm toTm(const SDateTimeFields& f) {
  struct tm fields {};
  fields.tm_year = f.year - 1900;
  fields.tm_mon = f.month - 1;
  fields.tm_mday = f.day;
  fields.tm_hour = f.hour;
  fields.tm_min = f.minute;
  fields.tm_sec = f.second;
  // strftime prints weekday names from this field without deriving it from the date, whereas
  // mktime ignores it.
  fields.tm_wday = f.dayOfWeek;
  return fields;
}

void clearSubSecondAndZone(SDateTimeFields& f) {
  f.millisecond = 0;
  f.microsecond = 0;
  f.zoneOffset = 0;
  f.standardOffset = 0;
  f.appliedOffset = 0;
}

// Drops everything below the second, keeps dates of the strftime forms.
std::string withoutSeconds(std::string format) {
  // The forms with a separator go first, so "%H:%M:%S" becomes "%H:%M" and not "%H:%M:".
  for (const char* from : {":%S", ".%S", "%S"}) {
    for (size_t at; (at = format.find(from)) != std::string::npos;) format.erase(at, std::char_traits<char>::length(from));
  }
  for (size_t at; (at = format.find("%T")) != std::string::npos;) format.replace(at, 2, "%H:%M");
  for (size_t at; (at = format.find("%r")) != std::string::npos;) format.replace(at, 2, "%I:%M %p");
  return format;
}

} // namespace

SDateTimeFields splitTime(int64_t t) {
  SDateTimeFields f;
  int64_t days = floorDiv(t, MicrosPerDay);
  // Never negative, as days was rounded down: t = -1 gives day -1 and 23:59:59 with 999 in both
  // sub-second fields.
  int64_t rest = t - days * MicrosPerDay;
  int64_t year = 0;
  civilFromDays(days - DaysTo1970, year, f.month, f.day);
  f.year = static_cast<int32_t>(year);
  f.hour = static_cast<int32_t>(rest / (3600 * MicrosPerSecond));
  f.minute = static_cast<int32_t>(rest / (60 * MicrosPerSecond) % 60);
  f.second = static_cast<int32_t>(rest / MicrosPerSecond % 60);
  f.millisecond = static_cast<int32_t>(rest / 1000 % 1000);
  f.microsecond = static_cast<int32_t>(rest % 1000);
  // Day 0 is a Monday and Sunday is 0, hence the 1 added.
  f.dayOfWeek = static_cast<int32_t>(floorMod(days + 1, 7));
  return f;
}

int64_t composeTime(SDateTimeFields& f) {
  int64_t month0 = static_cast<int64_t>(f.month) - 1;
  // Month 14 of 2023 becomes month 2 of 2024, and month 0 becomes December of the year before.
  int64_t year = f.year + floorDiv(month0, 12);
  int64_t month = floorMod(month0, 12) + 1;
  int64_t days = daysFromCivil(year, month, 1) + DaysTo1970 + (static_cast<int64_t>(f.day) - 1);
  // The microsecond field is left out, so a time that went through splitTime comes back cut to the
  // millisecond.
  int64_t t = days * MicrosPerDay + static_cast<int64_t>(f.hour) * 3600 * MicrosPerSecond +
              static_cast<int64_t>(f.minute) * 60 * MicrosPerSecond + static_cast<int64_t>(f.second) * MicrosPerSecond +
              static_cast<int64_t>(f.millisecond) * 1000;
  f.dayOfWeek = static_cast<int32_t>(floorMod(floorDiv(t, MicrosPerDay) + 1, 7));
  return t;
}

CTimeManager::CTimeManager() {
  userLocale = newlocale(LC_ALL_MASK, "", nullptr);
  // newlocale gives null on failure; the "C" locale then serves the format functions.
  if (!userLocale) userLocale = newlocale(LC_ALL_MASK, "C", nullptr);
}

CTimeManager::~CTimeManager() {
  if (userLocale) freelocale(userLocale);
}

int64_t CTimeManager::getCurrentTimeMillis() { return getCurrentTime() / 1000; }

int64_t CTimeManager::getCurrentTime() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  // This is the wall clock, which can be set back, so differences between two readings need not be
  // elapsed time.
  return (static_cast<int64_t>(now.tv_sec) + UnixEpochSeconds) * MicrosPerSecond + now.tv_nsec / 1000;
}

SDateTimeFields CTimeManager::getCurrentLocalDate() {
  SDateTimeFields f = toLocalDate(getCurrentTime());
  int32_t zone = f.zoneOffset;
  clearSubSecondAndZone(f);
  f.zoneOffset = zone;
  return f;
}

SDateTimeFields CTimeManager::getCurrentUtcDate() {
  SDateTimeFields f = toUtcDate(getCurrentTime());
  clearSubSecondAndZone(f);
  return f;
}

SDateTimeFields CTimeManager::localDateToUtc(const SDateTimeFields& local) {
  SDateTimeFields in = local;
  in.microsecond = 0;
  SDateTimeFields f = toUtcDate(localToUtc(composeTime(in)));
  clearSubSecondAndZone(f);
  return f;
}

SDateTimeFields CTimeManager::utcDateToLocal(const SDateTimeFields& utc) {
  SDateTimeFields in = utc;
  SDateTimeFields f = toUtcDate(utcToLocal(composeTime(in)));
  clearSubSecondAndZone(f);
  return f;
}

SDateTimeFields CTimeManager::toLocalDateMillis(int64_t ms) { return toLocalDate(ms * 1000); }

SDateTimeFields CTimeManager::toLocalDate(int64_t t) {
  int64_t offset = getLocalOffset(t);
  SDateTimeFields f = splitTime(t + offset);
  // Both of these offsets are in microseconds, zoneOffset in whole minutes; they differ while
  // daylight saving applies.
  f.standardOffset = getStandardOffset();
  f.appliedOffset = offset;
  f.zoneOffset = roundToMinutes(offset);
  return f;
}

SDateTimeFields CTimeManager::toUtcDateMillis(int64_t ms) { return toUtcDate(ms * 1000); }

SDateTimeFields CTimeManager::toUtcDate(int64_t t) { return splitTime(t); }

// The zone's offset is that of the local moment itself (mktime), not of the
// instant that the fields name when read as UTC, which missed by an hour in
// the hours after a daylight-saving change.
int64_t CTimeManager::fromLocalDate(SDateTimeFields local) { return localToUtc(composeTime(local)); }

// The division is exact, since composeTime yields whole milliseconds and the zone shift whole
// seconds.
int64_t CTimeManager::fromLocalDateMillis(SDateTimeFields local) { return fromLocalDate(local) / 1000; }

int64_t CTimeManager::fromUtcDateMillis(SDateTimeFields& utc) { return fromUtcDate(utc) / 1000; }

// The record is passed by reference, so the caller's dayOfWeek is updated too.
int64_t CTimeManager::fromUtcDate(SDateTimeFields& utc) { return composeTime(utc); }

int64_t CTimeManager::getStandardOffset() {
  tzset();
  // timezone counts seconds west of UTC, hence the sign: one hour east is -3600 there and
  // 3600000000 here.
  return -static_cast<int64_t>(timezone) * MicrosPerSecond;
}

int64_t CTimeManager::getLocalOffset(int64_t t) { return utcToLocal(t) - t; }

int64_t CTimeManager::utcToLocal(int64_t t) {
  int64_t offset = 0;
  if (!localOffsetAt(t, offset)) return t + getStandardOffset();
  return t + offset * MicrosPerSecond;
}

int64_t CTimeManager::localToUtc(int64_t localTime) {
  struct tm local = toTm(splitTime(localTime));
  // Leaves it to mktime to find out whether daylight saving applies at this local time.
  local.tm_isdst = -1;
  errno = 0;
  time_t unixTime = mktime(&local);
  // -1 is also the valid result for one second before the Unix epoch, so only errno, cleared
  // above, tells a failure.
  if (unixTime == static_cast<time_t>(-1) && errno != 0) return localTime - getStandardOffset();
  // mktime works in whole seconds; the fraction is added back from the input.
  return (static_cast<int64_t>(unixTime) + UnixEpochSeconds) * MicrosPerSecond + floorMod(localTime, MicrosPerSecond);
}

String CTimeManager::format(int64_t t, bool date) {
  // Splits the value as it stands, with no zone shift: to show local time, pass a result of
  // utcToLocal.
  struct tm fields = toTm(toUtcDate(t));
  std::string pattern = date ? nl_langinfo_l(D_FMT, userLocale) : withoutSeconds(nl_langinfo_l(T_FMT, userLocale));
  char buffer[256];
  size_t n = strftime_l(buffer, sizeof buffer, pattern.c_str(), &fields, userLocale);
  if (n == 0) return String::emptyUTF8();
  return String::fromUTF8(buffer, static_cast<int32_t>(n));
}

String CTimeManager::formatDate(int64_t t) { return format(t, true); }

String CTimeManager::formatTime(int64_t t) { return format(t, false); }

String CTimeManager::formatDateTime(int64_t t) {
  String date = formatDate(t);
  if (date.isEmpty()) return date;
  String time = formatTime(t);
  // A locale without a usable time form still yields the date alone.
  if (time.isEmpty()) return date;
  return date + " " + time;
}

P<CTimeManager>& createCTimeManager(P<CTimeManager>& out) { return createObject(out); }

} // namespace win32
} // namespace veko

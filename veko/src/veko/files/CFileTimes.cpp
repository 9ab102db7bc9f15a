/*
 * Keeps three times of a file as milliseconds and turns them into calendar dates when asked, as
 * UTC or local fields according to the flag given at construction.
 */
#include "veko/files/CFileTimes.h"

#include "veko/time/CDateTime.h"
#include "veko/time/ITimeManager.h"

namespace veko {

CFileTimes::CFileTimes(int64_t creationMillis, int64_t lastAccessMillis, int64_t lastWriteMillis, bool utc)
    : creation(creationMillis), lastAccess(lastAccessMillis), lastWrite(lastWriteMillis), utc(utc) {}

void CFileTimes::setTimes(int64_t creationMillis, int64_t lastAccessMillis, int64_t lastWriteMillis) {
  creation = creationMillis;
  lastAccess = lastAccessMillis;
  lastWrite = lastWriteMillis;
}

P<CDateTime> CFileTimes::getCreationDate() { return toDate(creation); }

P<CDateTime> CFileTimes::getLastAccessDate() { return toDate(lastAccess); }

P<CDateTime> CFileTimes::getLastWriteDate() { return toDate(lastWrite); }

P<CDateTime> CFileTimes::toDate(int64_t millis) const {
  if (utc) return CDateTime::fromUtcTimeMs(millis);
  // The time manager takes and returns microseconds, hence the factor and the divisor below: an
  // offset of 7200000000 becomes 120 minutes.
  P<CDateTime> date = CDateTime::fromLocalTimeMs(millis);
  // Local fields carry the zone's offset at that instant.
  date->offset = static_cast<int32_t>(getTimeManager()->getLocalOffset(millis * 1000) / (60 * int64_t(1000000)));
  return date;
}

} // namespace veko

#pragma once

#include <cstdint>

#include "veko/base/CObject.h"
#include "veko/files/IFileTimes.h"

namespace veko {

// File times held as given: milliseconds since 1900-01-01 UTC. The dates
// are UTC calendar fields (offset UtcOffset) when `utc` is set, else local
// calendar fields with the local zone's offset in minutes.
class CFileTimes : public CObject, public virtual IFileTimes {
public:
  CFileTimes(int64_t creationMillis, int64_t lastAccessMillis, int64_t lastWriteMillis, bool utc);

  P<CDateTime> getCreationDate() override;
  P<CDateTime> getLastAccessDate() override;
  P<CDateTime> getLastWriteDate() override;
  int64_t getCreationMillis() override { return creation; }
  int64_t getLastAccessMillis() override { return lastAccess; }
  int64_t getLastWriteMillis() override { return lastWrite; }

protected:
  void setTimes(int64_t creationMillis, int64_t lastAccessMillis, int64_t lastWriteMillis);

private:
  P<CDateTime> toDate(int64_t millis) const;

  int64_t creation;
  int64_t lastAccess;
  int64_t lastWrite;
  bool utc;
};

} // namespace veko

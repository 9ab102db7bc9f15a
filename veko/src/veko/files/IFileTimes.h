#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class CDateTime;

// The creation, last-access and last-write times of a file. The raw times
// are milliseconds since 1900-01-01 00:00 UTC.
class IFileTimes : public virtual IBase {
public:
  virtual P<CDateTime> getCreationDate() = 0;
  virtual P<CDateTime> getLastAccessDate() = 0;
  virtual P<CDateTime> getLastWriteDate() = 0;
  virtual int64_t getCreationMillis() = 0;
  virtual int64_t getLastAccessMillis() = 0;
  virtual int64_t getLastWriteMillis() = 0;
};

} // namespace veko

#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/text/String.h"

namespace portal {

// The album, photo and post records the portals list; times are the base
// library's time values (microseconds since 1900 UTC), 0 when unknown.
class IAlbum : public virtual veko::IBase {
public:
  virtual veko::String getId() = 0;
  virtual veko::String getName() = 0;
  virtual int64_t getUpdatedTime() = 0;
  virtual int64_t getCreatedTime() = 0;
};

class IPhoto : public virtual veko::IBase {
public:
  virtual veko::String getId() = 0;
  virtual veko::String getName() = 0;
  virtual int64_t getUpdatedTime() = 0;
  virtual int64_t getCreatedTime() = 0;
};

class IPost : public virtual veko::IBase {
public:
  virtual veko::String getId() = 0;
  virtual veko::String getMessage() = 0;
  virtual int64_t getCreatedTime() = 0;
  virtual int64_t getUpdatedTime() = 0;
};

} // namespace portal

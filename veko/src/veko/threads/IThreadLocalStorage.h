#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

// Per-thread state: each thread sees only what it stored itself.
class IThreadLocalStorage : public virtual IBase {
public:
  virtual void setValue(int32_t value) = 0;
  // 0 when the calling thread stored nothing.
  virtual int32_t getValue() = 0;
  // Keeps a new reference for the calling thread, releasing the old one.
  virtual void setObject(IBase* object) = 0;
  // Borrowed: no reference is added. Null when none was stored.
  virtual IBase* getObject() = 0;
};

// The process-wide storage in which exceptions keep their plain-character
// message buffers, one per thread.
P<IThreadLocalStorage> getThreadLocalStorage();

} // namespace veko

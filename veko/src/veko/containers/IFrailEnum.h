#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/containers/PFrail.h"

namespace veko {

// Walks the entries of a frail array; an unowned entry is handed out
// unowned, an owned one owned (with a reference for the caller).
class IFrailEnum : public virtual IBase {
public:
  virtual bool hasMore() = 0;
  virtual int32_t getCount() = 0;
  virtual PFrail<IBase> next() = 0;
  virtual void reset() = 0;
};

} // namespace veko

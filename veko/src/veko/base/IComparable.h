#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace veko {

class IComparable : public virtual IBase {
public:
  // Negative, 0 or positive as this object orders before, with or after other.
  virtual int32_t compareTo(IBase* other) = 0;
};

} // namespace veko

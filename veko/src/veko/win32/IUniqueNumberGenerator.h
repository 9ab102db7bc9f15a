#pragma once

#include <cstdint>

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class IUniqueNumberGenerator : public virtual IBase {
public:
  // A number that this process never hands out again.
  virtual uint64_t getUniqueNumber() = 0;
};

P<IUniqueNumberGenerator> getUniqueNumberGenerator();

} // namespace veko

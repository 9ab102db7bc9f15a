#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace qmx2 {

class IBuffer : public virtual veko::IBase {
public:
  // Buffer fill in percent, as sources report it; 100: nothing is missing.
  virtual int32_t getBufferStatus() = 0;
};

} // namespace qmx2

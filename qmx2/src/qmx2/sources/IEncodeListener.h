#pragma once

#include <cstdint>

#include "veko/base/IBase.h"

namespace qmx2::common {

// Told the encoder's progress from 0.0 to 1.0; answering false stops it.
// value is passed through and is 0 from the encoder.
class IEncodeListener : public virtual veko::IBase {
public:
  virtual bool onProgress(double progress, int32_t value) = 0;
};

} // namespace qmx2::common

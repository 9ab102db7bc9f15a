#pragma once

#include "veko/base/IBase.h"

namespace veko {

// A remembered stream position. dispose tells the stream that made it that
// it will not be used again; releasing the last reference does the same.
class IStreamMarker : public virtual IBase {
public:
  virtual void dispose() = 0;
};

} // namespace veko

#pragma once

#include "veko/base/IBase.h"

namespace veko {

// Told each time the root object's work loop finds its queue empty.
class IWorkLoopListener : public virtual IBase {
public:
  virtual void onIdle() = 0;
};

} // namespace veko

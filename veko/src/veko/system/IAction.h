#pragma once

#include "veko/base/IBase.h"

namespace veko {

// A piece of work handed to the root object's thread (ISystem::postAction).
class IAction : public virtual IBase {
public:
  virtual void run() = 0;
};

} // namespace veko

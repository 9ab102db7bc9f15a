#pragma once

#include "veko/base/IBase.h"

namespace veko {

// Told when an object it watches is being destroyed.
class IObjectDestructListener : public virtual IBase {
public:
  virtual void onObjectDestruct(IBase* object) = 0;
};

} // namespace veko

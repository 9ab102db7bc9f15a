#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

// An immutable notification object; the source is the object it comes from
// (null when it was built without one).
class IEvent : public virtual IBase {
public:
  virtual P<IBase> getSource() = 0;
};

} // namespace veko

#pragma once

#include "veko/base/IBase.h"
#include "veko/base/P.h"

namespace veko {

class ITimer;

class ITimerManager : public virtual IBase {
public:
  // A new stopped timer with the interval 1000 ms.
  virtual P<ITimer> createTimer() = 0;
};

P<ITimerManager> getTimerManager();

} // namespace veko
